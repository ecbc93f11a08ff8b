#pragma once

// In-memory stand-ins for the certificate trust store and the trust question,
// for tests of the Zarvix clients (include as "http_errors/certificate_trust_fakes.h").

#include "runtime/shared_future.h"
#include "shared/core/http/certificate_trust_interceptor.h"

#include <QCryptographicHash>
#include <QSslCertificate>

#include <QCoro/QCoroTask>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace korvane::test {

// SHA-1 thumbprint as upper-case hexadecimal pairs joined with ":".
inline std::string certificateThumbprint(const QSslCertificate& certificate) {
    return certificate.digest(QCryptographicHash::Sha1).toHex(':').toUpper().toStdString();
}

class FakeCertificateTrustStore : public http::CertificateTrustStore {
public:
    bool isTrusted(const std::string& host, const QSslCertificate& certificate) const override {
        const auto found = trusted.find(host);
        return found != trusted.end() && found->second.count(certificateThumbprint(certificate)) != 0;
    }
    void storePending(const std::string& host, const QSslCertificate& certificate) override {
        pending[host] = certificate;
        ++pendingStored;
    }
    std::optional<QSslCertificate> consumePending(const std::string& host) override {
        const auto found = pending.find(host);
        if (found == pending.end()) {
            return std::nullopt;
        }
        QSslCertificate certificate = found->second;
        pending.erase(found);
        return certificate;
    }
    void trustAndRemember(const std::string& host, const QSslCertificate& certificate) override {
        if (failToRemember) {
            throw std::runtime_error("preference store unavailable");
        }
        trusted[host].insert(certificateThumbprint(certificate));
    }

    std::map<std::string, std::set<std::string>> trusted;  // host -> thumbprints
    std::map<std::string, QSslCertificate> pending;
    int pendingStored = 0;
    bool failToRemember = false;
};

// The user's side of the trust question: answers at once with `answer`, or,
// while `hold` is set, waits until the test completes it.
class FakeTrustPrompt : public http::CertificateTrustPrompt {
public:
    bool canAsk() const override { return windowShown; }

    QCoro::Task<bool> askToTrust(std::string host, QSslCertificate certificate) override {
        questions.emplace_back(std::move(host), std::move(certificate));
        if (failToShow) {
            throw std::runtime_error("dialog could not be shown");
        }
        if (hold) {
            const SharedFuture<bool> decided = hold->future();
            const bool held = co_await decided;
            co_return held;
        }
        co_return answer;
    }

    bool windowShown = true;
    bool answer = false;
    bool failToShow = false;
    std::optional<Completer<bool>> hold;
    std::vector<std::pair<std::string, QSslCertificate>> questions;
};

}  // namespace korvane::test
