#include "shared/core/http/certificate_trust_interceptor.h"

#include "runtime/ascii.h"

#include <optional>
#include <utility>

namespace korvane::http {

namespace {

bool namesTls(std::string_view what) {
    const std::string text = ascii::toUpper(what);
    return text.find("CERTIFICATE") != std::string::npos || text.find("HANDSHAKE") != std::string::npos ||
           text.find("TLS") != std::string::npos;
}

// Clears dialog-open whichever way the question ends (answered, declined,
// failed), so one failed question never blocks the next.
class DialogOpenReset {
public:
    explicit DialogOpenReset(std::shared_ptr<CertificateTrustContext> trustContext)
        : context(std::move(trustContext)) {}
    ~DialogOpenReset() { context->dialogOpen = false; }
    DialogOpenReset(const DialogOpenReset&) = delete;
    DialogOpenReset& operator=(const DialogOpenReset&) = delete;

private:
    std::shared_ptr<CertificateTrustContext> context;
};

}  // namespace

BadCertificateCallback certificateDecision(std::shared_ptr<CertificateTrustStore> store) {
    return [store = std::move(store)](const QSslCertificate& certificate, const std::string& host) {
        if (store->isTrusted(host, certificate)) {
            return true;
        }
        store->storePending(host, certificate);
        return false;
    };
}

bool isCertificateError(const TransportError& error) {
    if (error.kind != TransportErrorKind::Unknown || !error.inner) {
        return false;
    }
    try {
        std::rethrow_exception(error.inner);
    } catch (const ConnectionFailure& failure) {
        // A connection failure that is not a handshake failure still counts
        // when the platform's text says the handshake or certificate broke it.
        return failure.tlsHandshake || namesTls(failure.what());
    } catch (...) {
        return false;
    }
}

CertificateTrustInterceptor::CertificateTrustInterceptor(std::shared_ptr<CertificateTrustContext> context)
    : trust(std::move(context)) {}

QCoro::Task<ErrorDecision> CertificateTrustInterceptor::onError(TransportError error, HttpClient& client) {
    if (!isCertificateError(error)) {
        co_return ErrorDecision::next(std::move(error));
    }
    // The interceptor may go with its client while the question is on screen;
    // the shared context outlives both.
    const std::shared_ptr<CertificateTrustContext> context = trust;
    const std::string host = client.resolve(error.request).host().toStdString();
    // Consumed even when no question follows, so a stale certificate is never
    // offered later for another request.
    const std::optional<QSslCertificate> pending = context->store->consumePending(host);
    if (!pending || context->dialogOpen || !context->prompt || !context->prompt->canAsk()) {
        co_return ErrorDecision::next(std::move(error));
    }

    context->dialogOpen = true;
    const DialogOpenReset reset(context);
    const bool trusted = co_await context->prompt->askToTrust(host, *pending);
    if (!trusted) {
        co_return ErrorDecision::next(std::move(error));
    }
    context->store->trustAndRemember(host, *pending);

    std::optional<HttpResponse> repeated;
    try {
        HttpResponse response = co_await client.refetch(error.request);
        repeated = std::move(response);
    } catch (...) {
        // The repeat failed: the caller receives the original certificate error.
    }
    if (!repeated) {
        co_return ErrorDecision::next(std::move(error));
    }
    co_return ErrorDecision::resolve(std::move(*repeated));
}

}  // namespace korvane::http
