#pragma once

// The user's decisions about server certificates that failed validation: per
// host, the certificates the user chose to trust, and the certificate a
// connection refused last (pending until the trust question consumes it).
// The persistent store belongs to the general services; the HTTP layer only
// needs these operations.

#include <QSslCertificate>

#include <optional>
#include <string>

namespace korvane::http {

class CertificateTrustStore {
public:
    virtual ~CertificateTrustStore() = default;

    // True when the user trusted this exact certificate (by its SHA-1
    // thumbprint) for the host.
    virtual bool isTrusted(const std::string& host, const QSslCertificate& certificate) const = 0;
    // Keeps the certificate as the host's pending one (replacing an earlier
    // one), in memory only.
    virtual void storePending(const std::string& host, const QSslCertificate& certificate) = 0;
    // Removes and returns the host's pending certificate.
    virtual std::optional<QSslCertificate> consumePending(const std::string& host) = 0;
    // Remembers the certificate as trusted for the host and persists that.
    // Throws when it cannot be stored.
    virtual void trustAndRemember(const std::string& host, const QSslCertificate& certificate) = 0;
};

}  // namespace korvane::http
