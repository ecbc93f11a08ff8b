#pragma once

// Unknown server certificates on the Zarvix clients. The client's
// bad-certificate callback (certificateDecision below) accepts a certificate
// the user trusted for the host and otherwise records it as the host's pending
// certificate and refuses it. The request then fails with a TLS error, which
// CertificateTrustInterceptor turns into a question to the user; when the user
// trusts the certificate it is remembered and the request is sent again.

#include "shared/core/http/certificate_trust_store.h"
#include "shared/core/http/http_client.h"

#include <memory>
#include <string>

namespace korvane::http {

// The trust question on screen (CertificateTrustDialog over the main window).
class CertificateTrustPrompt {
public:
    virtual ~CertificateTrustPrompt() = default;

    // Whether a dialog can be shown now: the main window exists and is shown.
    virtual bool canAsk() const = 0;
    // Shows the trust dialog for the host and certificate as a modal dialog
    // that a click outside does not close ("lblUntrustedCertificate",
    // "UntrustedCertificateMessage", reason, host, subject, issuer, validity,
    // fingerprint; "lblCancel" and "lblTrustAndRemember"). True when the user
    // chose "lblTrustAndRemember".
    virtual QCoro::Task<bool> askToTrust(std::string host, QSslCertificate certificate) = 0;
};

// What every Zarvix client of one application instance shares: the store, the
// prompt and whether a trust question is on screen (one at a time).
struct CertificateTrustContext {
    std::shared_ptr<CertificateTrustStore> store;
    std::shared_ptr<CertificateTrustPrompt> prompt;
    bool dialogOpen = false;
};

// The bad-certificate decision for a client: accepts a certificate the user
// trusted for the host; otherwise stores it as pending and refuses it.
BadCertificateCallback certificateDecision(std::shared_ptr<CertificateTrustStore> store);

// True for an Unknown-kind error whose inner error is a TLS handshake failure,
// or a socket failure whose text names a certificate, the handshake or TLS.
bool isCertificateError(const TransportError& error);

class CertificateTrustInterceptor : public Interceptor {
public:
    explicit CertificateTrustInterceptor(std::shared_ptr<CertificateTrustContext> context);

    QCoro::Task<ErrorDecision> onError(TransportError error, HttpClient& client) override;

private:
    std::shared_ptr<CertificateTrustContext> trust;
};

}  // namespace korvane::http
