#pragma once

// Shared pieces of the bearer-token tests: an in-memory token store, a token
// refresh that the test controls, JWTs with a chosen expiry and a loop that
// runs the event loop until a condition holds.

#include "runtime/clock.h"
#include "runtime/shared_future.h"
#include "shared/core/http/http_client.h"
#include "shared/core/http/token_refresher.h"
#include "shared/services/secure_storage/secure_store.h"
#include "shared/services/secure_storage/token_storage_helper.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvane::test {

// "header.payload.signature" with the given payload; the signature is not checked.
inline std::string makeJwt(const nlohmann::json& payload) {
    const auto part = [](const std::string& text) {
        return QByteArray::fromStdString(text)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
            .toStdString();
    };
    return part(R"({"alg":"HS256","typ":"JWT"})") + "." + part(payload.dump()) + ".c2lnbmF0dXJl";
}

inline std::string jwtExpiringAt(Clock::TimePoint when, const std::string& subject = "user") {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(when.time_since_epoch()).count();
    return makeJwt({{"sub", subject}, {"exp", seconds}});
}

// Runs the event loop until `done` holds; false after `limit` of real time.
inline bool spinUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limit.count()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Token maps live in an in-memory secure store the test can read and write.
struct TokenFixture {
    std::shared_ptr<InMemorySecureStore> store = std::make_shared<InMemorySecureStore>();

    TokenStorageHelper helper() const { return TokenStorageHelper(TessarySecureStorage(store)); }
    void setTokens(const std::string& key, const nlohmann::json& tokens) const { store->setItem(key, tokens.dump()); }
    void setAccessToken(const std::string& key, const std::string& token) const {
        setTokens(key, {{"accessToken", token}, {"refreshToken", "refresh-" + token}});
    }
};

// The sign-in layer's refresh as the test wants it: answers at once or when the
// test opens the gate; on success stores `newToken` under the key.
class FakeTokenRefresher final : public http::TokenRefresher {
public:
    explicit FakeTokenRefresher(TokenFixture& tokenFixture) : tokens(tokenFixture) {}

    QCoro::Task<bool> refreshTokenForApplication(std::string applicationKey) override {
        calls.push_back(applicationKey);
        bool succeeded = result;
        if (gate) {
            const SharedFuture<bool> opened = gate->future();
            const bool answer = co_await opened;
            succeeded = answer;
        }
        if (throwInstead) {
            throw std::runtime_error("identity service unreachable");
        }
        if (succeeded) {
            tokens.setAccessToken(applicationKey, newToken);
        }
        co_return succeeded;
    }

    // Holds every refresh until the test completes the gate with the result.
    void holdRefreshes() { gate.emplace(); }

    TokenFixture& tokens;
    std::vector<std::string> calls;
    bool result = true;
    bool throwInstead = false;
    std::string newToken = "new-token";
    std::optional<Completer<bool>> gate;
};

// Records what the token refresh tells the window about the shown space.
class FakeActiveSpace final : public http::ActiveSpaceConnection {
public:
    std::optional<std::string> currentSpaceId() const override { return shownSpace; }
    void setIsDisconnected(bool disconnected) override { flags.push_back(disconnected); }

    std::optional<std::string> shownSpace;
    std::vector<bool> flags;
};

inline http::ClientOptions acceptingUnauthorized(QUrl baseUrl) {
    http::ClientOptions options;
    options.baseUrl = std::move(baseUrl);
    options.validateStatus = [](int status) { return (status >= 200 && status < 300) || status == 401; };
    return options;
}

}  // namespace korvane::test
