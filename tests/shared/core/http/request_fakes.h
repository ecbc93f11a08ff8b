#pragma once

// Fakes of what the request wrappers read from the rest of the application,
// and a maker of plain clients pointed at loopback fakes.

#include "shared/core/http/http_client.h"
#include "shared/core/http/request_seams.h"
#include "shared/helpers/log/log_helper.h"

#include <QFile>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvane::http::test {

class FakeRegistry final : public SpaceRegistry {
public:
    std::vector<BusinessApplication> businessSpaces;
    std::optional<std::string> selectedBusinessId;
    std::vector<ZarvixApplication> zarvixSpaces;
    std::optional<std::string> selectedZarvixId;

    std::optional<BusinessApplication> getBusinessApplication(const std::optional<std::string>& id) override {
        const auto wanted = id ? id : selectedBusinessId;
        for (const auto& space : businessSpaces) {
            if (wanted && space.id == *wanted) {
                return space;
            }
        }
        return std::nullopt;
    }
    std::vector<BusinessApplication> getAllBusinessApplications() override { return businessSpaces; }
    std::optional<ZarvixApplication> getZarvixApplication(const std::optional<std::string>& id) override {
        const auto wanted = id ? id : selectedZarvixId;
        for (const auto& space : zarvixSpaces) {
            if (wanted && space.id == *wanted) {
                return space;
            }
        }
        if (zarvixSpaces.empty()) {
            return std::nullopt;
        }
        return zarvixSpaces.front();
    }
};

class FakeWindowState final : public MainWindowState {
public:
    bool offline = false;
    bool failReads = false;  // as when there is no main window
    std::optional<BusinessApplication> searching;

    bool isOffline() override {
        if (failReads) {
            throw std::runtime_error("no main window");
        }
        return offline;
    }
    std::optional<BusinessApplication> currentSearchingApplication() override {
        if (failReads) {
            throw std::runtime_error("no main window");
        }
        return searching;
    }
};

inline bool acceptSuccessAnd401(int status) {
    return (status >= 200 && status < 300) || status == 401;
}

inline bool acceptEveryStatus(int) {
    return true;
}

// Plain clients with the base addresses and status rules of the real ones, no
// interceptors unless a test adds them through `onCreated`.
class TestClientMaker final : public SpaceClientMaker {
public:
    int businessClients = 0;
    int zarvixClients = 0;
    int unauthenticatedClients = 0;
    std::vector<BusinessApplication> businessSpacesBuilt;
    // Lets a test add interceptors to every new client.
    std::shared_ptr<Interceptor> interceptor;
    // Makes every Zarvix client maker throw std::runtime_error("no client").
    bool failZarvixClients = false;

    std::shared_ptr<HttpClient> createBusinessClient(const BusinessApplication& space) override {
        ++businessClients;
        businessSpacesBuilt.push_back(space);
        ClientOptions options;
        options.baseUrl = QUrl(QString::fromStdString(space.url.value_or(std::string()) + "/api"));
        options.validateStatus = acceptSuccessAnd401;
        return withInterceptor(std::make_shared<HttpClient>(options));
    }
    std::shared_ptr<HttpClient> createZarvixClient(const ZarvixApplication&) override {
        throwIfFailing();
        ++zarvixClients;
        ClientOptions options;
        options.receiveTimeout = std::chrono::seconds(60);
        options.validateStatus = acceptSuccessAnd401;
        return withInterceptor(std::make_shared<HttpClient>(options));
    }
    std::shared_ptr<HttpClient> createUnauthenticatedZarvixClient() override {
        throwIfFailing();
        ++unauthenticatedClients;
        ClientOptions options;
        options.receiveTimeout = std::chrono::seconds(60);
        options.validateStatus = acceptEveryStatus;
        return withInterceptor(std::make_shared<HttpClient>(options));
    }

private:
    void throwIfFailing() const {
        if (failZarvixClients) {
            throw std::runtime_error("no client");
        }
    }
    std::shared_ptr<HttpClient> withInterceptor(std::shared_ptr<HttpClient> client) const {
        if (interceptor) {
            client->addInterceptor(interceptor);
        }
        return client;
    }
};

// Rejects every request with a transport error carrying `inner`, as the token
// refresh does when a space or account must sign in again.
class RejectingInterceptor final : public Interceptor {
public:
    explicit RejectingInterceptor(std::exception_ptr innerError) : inner(std::move(innerError)) {}

    QCoro::Task<RequestDecision> onRequest(HttpRequest request, HttpClient&) override {
        ++seen;
        TransportError error(request, TransportErrorKind::Unknown, "refresh failed");
        error.inner = inner;
        co_return RequestDecision::reject(std::move(error));
    }

    int seen = 0;

private:
    std::exception_ptr inner;
};

// Records every request that enters the chain and passes it on.
class RecordingInterceptor final : public Interceptor {
public:
    QCoro::Task<RequestDecision> onRequest(HttpRequest request, HttpClient&) override {
        seen.push_back(request);
        co_return RequestDecision::next(std::move(request));
    }

    std::vector<HttpRequest> seen;
};

// The diagnostic log as written so far.
inline QString logText() {
    LogHelper::flush();
    QFile file(LogHelper::getLogFilePath());
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

inline int logCount(const QString& text) {
    return static_cast<int>(logText().count(text));
}

}  // namespace korvane::http::test
