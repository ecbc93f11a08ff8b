#pragma once

// What the sign-in tests share: the loopback fakes, the environment
// configuration pointing at them, and a browser stand-in that follows the
// authorize address the way a browser would (on its own thread, so the fake
// identity service can post the answer back to the loopback listener).

#include "fixtures/fakes/fake_services.h"
#include "shared/core/utils/environment/configuration.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QUrl>

#include <httplib.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace korvane::test {

// Turns the event loop until `done` holds or `limit` has passed; whether it holds.
template <typename Predicate>
bool spinUntil(Predicate done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > limit.count()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

inline ConfigurationLookup configurationFor(const FakeServices& fakes) {
    const std::string host = "127.0.0.1:" + std::to_string(fakes.identityPort());
    const std::string clientId = fakes.clientId();
    const std::string successPage = fakes.identityUrl() + "/op/success";
    return [host, clientId, successPage](std::string_view key) -> std::optional<ConfigurationValue> {
        if (key == "oidc_url") {
            return host;
        }
        if (key == "oidc_scheme") {
            return std::string("http");
        }
        if (key == "oidc_client_id") {
            return clientId;
        }
        if (key == "oidc_scopes") {
            return std::vector<std::string>{"openid", "profile", "email", "offline_access"};
        }
        if (key == "oidc_redirect_url") {
            return successPage;
        }
        if (key == "zarvix_token_url") {
            return std::string("api/connect/token");
        }
        if (key == "zarvix_scopes") {
            return std::string("openid offline_access");
        }
        return std::nullopt;
    };
}

// The default browser: records every address and follows it with a GET.
class FollowingBrowser {
public:
    ~FollowingBrowser() { join(); }

    bool open(const QUrl& uri) {
        {
            const std::lock_guard lock(mutex);
            opened.push_back(uri);
        }
        if (!follow) {
            return answer;
        }
        const std::string host = uri.host().toStdString();
        const int port = uri.port(443);
        const std::string target =
            uri.path(QUrl::FullyEncoded).toStdString() + "?" + uri.query(QUrl::FullyEncoded).toStdString();
        threads.emplace_back([host, port, target] {
            httplib::Client client(host, port);
            client.set_read_timeout(std::chrono::seconds(10));
            (void)client.Get(target);
        });
        return answer;
    }

    std::function<bool(const QUrl&)> opener() {
        return [this](const QUrl& uri) { return open(uri); };
    }

    std::vector<QUrl> urls() const {
        const std::lock_guard lock(mutex);
        return opened;
    }

    void join() {
        for (auto& thread : threads) {
            if (thread.joinable()) {
                thread.join();
            }
        }
        threads.clear();
    }

    bool follow = true;
    bool answer = true;

private:
    mutable std::mutex mutex;
    std::vector<QUrl> opened;
    std::vector<std::thread> threads;
};

}  // namespace korvane::test
