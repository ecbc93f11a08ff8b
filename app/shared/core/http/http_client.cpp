#include "shared/core/http/http_client.h"

#include <QHostAddress>

#include "runtime/ascii.h"
#include "runtime/errors.h"
#include "runtime/shared_future.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRandomGenerator>
#include <QSslConfiguration>
#include <QSslError>
#include <QTimer>

#include <algorithm>
#include <map>

namespace korvane::http {

bool headerNamesEqual(std::string_view a, std::string_view b) {
    return ascii::equalsIgnoreCase(a, b);
}

bool isSecureOrLoopback(const QUrl& address) {
    if (!address.isValid() || address.host().isEmpty()) {
        return false;
    }
    const QString scheme = address.scheme().toLower();
    if (scheme == QStringLiteral("https")) {
        return true;
    }
    if (scheme != QStringLiteral("http")) {
        return false;
    }
    if (address.host().compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    const QHostAddress host(address.host());
    return !host.isNull() && host.isLoopback();
}
namespace {

// Session state must not leak between requests or spaces: the server's cookies
// are neither kept nor sent back. A Cookie header an interceptor sets itself
// still goes out, since Qt only adds jar cookies to requests.
class DiscardingCookieJar final : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

// Form field names and file names go inside quoted strings; quotes and line
// breaks are percent-encoded as browsers do, so a name cannot add header lines.
std::string quotedFormValue(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (const char c : value) {
        switch (c) {
            case '"':
                out += "%22";
                break;
            case '\r':
                out += "%0D";
                break;
            case '\n':
                out += "%0A";
                break;
            default:
                out += c;
        }
    }
    return out;
}

QByteArray newBoundary() {
    QByteArray boundary("----korvane-");
    for (int i = 0; i < 4; ++i) {
        boundary += QByteArray::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, '0');
    }
    return boundary;
}

QByteArray multipartBody(const std::vector<MultipartPart>& parts, const QByteArray& boundary) {
    QByteArray body;
    for (const MultipartPart& part : parts) {
        body += "--" + boundary + "\r\n";
        body += "Content-Disposition: form-data; name=\"" + QByteArray::fromStdString(quotedFormValue(part.name)) + '"';
        if (!part.fileName.empty()) {
            body += "; filename=\"" + QByteArray::fromStdString(quotedFormValue(part.fileName)) + '"';
        }
        body += "\r\n";
        if (!part.contentType.empty()) {
            body += "Content-Type: " + QByteArray::fromStdString(quotedFormValue(part.contentType)) + "\r\n";
        }
        body += "\r\n";
        body += part.data;
        body += "\r\n";
    }
    body += "--" + boundary + "--\r\n";
    return body;
}

bool defaultStatusRule(int status) {
    return status >= 200 && status <= 299;
}

// Errors of the connection itself rather than an HTTP status Qt maps to an error.
bool isConnectionError(QNetworkReply::NetworkError code) {
    const int value = static_cast<int>(code);
    // Qt reports an HTTP 400 answer as ProtocolInvalidOperationError: that is
    // a response like any other status, not a failed connection.
    return (value >= 1 && value <= 199) ||
           (value >= 300 && value <= 399 && code != QNetworkReply::ProtocolInvalidOperationError);
}

TransportError stageFailure(const HttpRequest& request, std::optional<HttpResponse> response,
                            std::exception_ptr thrown) {
    TransportError error(request, TransportErrorKind::Unknown,
                         "Interceptor failed: " + describe(thrown, "unknown exception"), std::move(response));
    error.inner = std::move(thrown);
    return error;
}

TransportError clientClosed(const HttpRequest& request) {
    return TransportError(request, TransportErrorKind::Cancelled, "The HTTP client was closed");
}

// Each stage runs behind one of these, so that whatever a stage throws becomes
// an ordinary rejection of the call.
QCoro::Task<RequestDecision> runRequestStage(std::shared_ptr<Interceptor> interceptor, HttpRequest request,
                                             HttpClient& client) {
    HttpRequest seen = request;
    try {
        RequestDecision decision = co_await interceptor->onRequest(std::move(request), client);
        co_return decision;
    } catch (...) {
        co_return RequestDecision::reject(stageFailure(seen, std::nullopt, std::current_exception()));
    }
}

QCoro::Task<ResponseDecision> runResponseStage(std::shared_ptr<Interceptor> interceptor, HttpResponse response,
                                               HttpClient& client) {
    HttpResponse seen = response;
    try {
        ResponseDecision decision = co_await interceptor->onResponse(std::move(response), client);
        co_return decision;
    } catch (...) {
        co_return ResponseDecision::reject(stageFailure(seen.request, seen, std::current_exception()));
    }
}

QCoro::Task<ErrorDecision> runErrorStage(std::shared_ptr<Interceptor> interceptor, TransportError error,
                                         HttpClient& client) {
    const HttpRequest seenRequest = error.request;
    const std::optional<HttpResponse> seenResponse = error.response;
    try {
        ErrorDecision decision = co_await interceptor->onError(std::move(error), client);
        co_return decision;
    } catch (...) {
        co_return ErrorDecision::reject(stageFailure(seenRequest, seenResponse, std::current_exception()));
    }
}

}  // namespace

// --- header helpers ------------------------------------------------------------

std::optional<std::string> headerValue(const HttpHeaders& headers, std::string_view name) {
    for (const auto& [key, value] : headers) {
        if (headerNamesEqual(key, name)) {
            return value;
        }
    }
    return std::nullopt;
}

void setHeader(HttpHeaders& headers, std::string name, std::string value) {
    const auto first =
        std::find_if(headers.begin(), headers.end(), [&](const auto& f) { return headerNamesEqual(f.first, name); });
    if (first == headers.end()) {
        headers.emplace_back(std::move(name), std::move(value));
        return;
    }
    *first = {std::move(name), std::move(value)};
    const auto& kept = first->first;
    headers.erase(
        std::remove_if(std::next(first), headers.end(), [&](const auto& f) { return headerNamesEqual(f.first, kept); }),
        headers.end());
}

void removeHeader(HttpHeaders& headers, std::string_view name) {
    std::erase_if(headers, [&](const auto& field) { return headerNamesEqual(field.first, name); });
}

// --- replays -------------------------------------------------------------------

bool hasExtraFlag(const HttpRequest& request, std::string_view name) {
    const auto found = request.extra.find(name);
    return found != request.extra.end() && found->is_boolean() && found->get<bool>();
}

ResponseDecision replayDecision(Outcome<HttpResponse> replayed, const HttpResponse& refused) {
    try {
        return ResponseDecision::resolve(std::move(replayed).take());
    } catch (const TransportError& error) {
        return ResponseDecision::reject(error);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        TransportError wrapped(refused.request, TransportErrorKind::BadResponse, describe(failure), refused);
        wrapped.inner = failure;
        return ResponseDecision::reject(std::move(wrapped));
    }
}

// --- CancelToken ---------------------------------------------------------------

void CancelToken::cancel() {
    if (cancelled) {
        return;
    }
    cancelled = true;
    const auto callbacks = std::exchange(onCancel, {});
    for (const auto& callback : callbacks) {
        callback();
    }
}

// --- TransportError ------------------------------------------------------------

TransportError::TransportError(HttpRequest req, TransportErrorKind errorKind, std::string message,
                               std::optional<HttpResponse> resp)
    : request(std::move(req)), kind(errorKind), response(std::move(resp)), text(std::move(message)) {}

ConnectionFailure::ConnectionFailure(std::string message, int code, bool tls)
    : std::runtime_error(std::move(message)), networkError(code), tlsHandshake(tls) {}

// --- Interceptor defaults -----------------------------------------------------

QCoro::Task<RequestDecision> Interceptor::onRequest(HttpRequest request, HttpClient&) {
    co_return RequestDecision::next(std::move(request));
}

QCoro::Task<ResponseDecision> Interceptor::onResponse(HttpResponse response, HttpClient&) {
    co_return ResponseDecision::next(std::move(response));
}

QCoro::Task<ErrorDecision> Interceptor::onError(TransportError error, HttpClient&) {
    co_return ErrorDecision::next(std::move(error));
}

// --- Transport -----------------------------------------------------------------

namespace {

// What the network gave for one request: a response with any status, or an error.
struct TransportOutcome {
    std::optional<HttpResponse> response;
    std::optional<TransportError> error;
};

struct Pending {
    HttpRequest request;
    // What goes on the wire now; a followed redirect changes all three.
    QNetworkRequest wire;
    QByteArray verb;
    QByteArray body;
    bool followRedirects = true;
    int redirects = 0;
    QPointer<QNetworkReply> reply;
    Completer<TransportOutcome> completer;
    std::chrono::milliseconds receiveTimeout{0};
    std::unique_ptr<ClockTimer> connectTimer;
    std::unique_ptr<ClockTimer> receiveTimer;
    std::optional<TransportErrorKind> abortKind;
    std::string abortMessage;
    bool connected = false;
    bool done = false;
    std::string tlsHost;
    std::optional<QSslCertificate> tlsCertificate;
};

// Completion is delivered from the event loop rather than from inside a Qt
// signal or a timer callback: the resumed caller may well drop the client and
// with it the reply that is still emitting.
void deliver(const Completer<TransportOutcome>& completer, TransportOutcome outcome) {
    QTimer::singleShot(0,
                       [completer, outcome = std::move(outcome)]() mutable { completer.complete(std::move(outcome)); });
}

// Aborting is queued too, for the same reason: the abort finishes the reply
// synchronously, and the callers of this (timers, cancel tokens) may sit on the
// stack of something the finish tears down.
void requestAbort(const std::shared_ptr<Pending>& pending, TransportErrorKind kind, std::string message) {
    if (pending->done || pending->abortKind) {
        return;
    }
    pending->abortKind = kind;
    pending->abortMessage = std::move(message);
    if (pending->connectTimer) {
        pending->connectTimer->cancel();
    }
    if (pending->receiveTimer) {
        pending->receiveTimer->cancel();
    }
    if (QNetworkReply* reply = pending->reply) {
        QMetaObject::invokeMethod(
            reply, [reply] { reply->abort(); }, Qt::QueuedConnection);
    }
}

QByteArray verbOf(const std::string& method) {
    QByteArray verb = QByteArray::fromStdString(method).toUpper();
    return verb.isEmpty() ? QByteArray("GET") : verb;
}

}  // namespace

struct HttpClient::Transport {
    explicit Transport(HttpClient& owner) : client(owner) {
        manager.setCookieJar(new DiscardingCookieJar(&manager));
        manager.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
        // Per-request transfer limits come from our own timers (see send()).
        manager.setTransferTimeout(0);
    }

    ~Transport() {
        // The caller of every request still running learns it was cancelled;
        // nothing of this client is touched afterwards.
        auto running = std::exchange(inFlight, {});
        for (auto& [reply, pending] : running) {
            pending->done = true;
            pending->connectTimer.reset();
            pending->receiveTimer.reset();
            deliver(pending->completer, {std::nullopt, clientClosed(pending->request)});
            if (pending->reply) {
                pending->reply->abort();
            }
        }
    }

    SharedFuture<TransportOutcome> send(const HttpRequest& request, const QUrl& url);
    void startReply(const std::shared_ptr<Pending>& pending);
    void startTimers(const std::shared_ptr<Pending>& pending, const HttpRequest& request);
    bool followRedirect(const std::shared_ptr<Pending>& pending, QNetworkReply* reply, int status);
    void finish(const std::shared_ptr<Pending>& pending);
    void markConnected(const std::shared_ptr<Pending>& pending);
    void restartReceiveTimer(const std::shared_ptr<Pending>& pending);
    void onSslErrors(const std::shared_ptr<Pending>& pending, const QList<QSslError>& errors);

    void cancelAll() {
        for (auto& [reply, pending] : inFlight) {
            requestAbort(pending, TransportErrorKind::Cancelled, "The request was cancelled");
        }
    }

    HttpClient& client;
    QNetworkAccessManager manager;
    std::map<QNetworkReply*, std::shared_ptr<Pending>> inFlight;
};

SharedFuture<TransportOutcome> HttpClient::Transport::send(const HttpRequest& request, const QUrl& url) {
    auto pending = std::make_shared<Pending>();
    pending->request = request;
    const auto future = pending->completer.future();

    QNetworkRequest qrequest(url);
    pending->followRedirects = request.followRedirects.value_or(client.clientOptions.followRedirects);
    // Redirects are followed here rather than by Qt, which would carry the
    // Authorization and Cookie headers along to any other origin.
    qrequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Over HTTP/2 Qt reports the phases of a request (requestSent) less reliably,
    // and the connect and receive timeouts hang on them.
    qrequest.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Qt keeps one field per name; repeated fields are sent folded into one.
    for (const auto& [name, value] : request.headers) {
        const QByteArray key = QByteArray::fromStdString(name);
        const QByteArray existing = qrequest.rawHeader(key);
        const QByteArray added = QByteArray::fromStdString(value);
        qrequest.setRawHeader(key, qrequest.hasRawHeader(key) ? existing + ", " + added : added);
    }

    pending->body = request.body;
    if (!request.multipart.empty()) {
        const QByteArray boundary = newBoundary();
        pending->body = multipartBody(request.multipart, boundary);
        qrequest.setRawHeader("Content-Type", "multipart/form-data; boundary=" + boundary);
    } else if (!request.contentType.empty() && !headerValue(request.headers, "Content-Type")) {
        qrequest.setRawHeader("Content-Type", QByteArray::fromStdString(request.contentType));
    }
    pending->wire = qrequest;
    pending->verb = verbOf(request.method);
    pending->tlsHost = url.host().toStdString();
    startReply(pending);
    startTimers(pending, request);
    return future;
}

void HttpClient::Transport::startReply(const std::shared_ptr<Pending>& pending) {
    QNetworkReply* reply = nullptr;
    if (pending->verb == "GET" && pending->body.isEmpty()) {
        reply = manager.get(pending->wire);
    } else if (pending->verb == "HEAD") {
        reply = manager.head(pending->wire);
    } else {
        reply = manager.sendCustomRequest(pending->wire, pending->verb, pending->body);
    }
    pending->reply = reply;
    inFlight.emplace(reply, pending);

    QObject::connect(reply, &QNetworkReply::finished, reply, [this, pending] { finish(pending); });
    QObject::connect(reply, &QNetworkReply::requestSent, reply, [this, pending] { markConnected(pending); });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [this, pending] { markConnected(pending); });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [this, pending] { markConnected(pending); });
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [this, pending](qint64 sent, qint64) {
        if (sent > 0) {
            markConnected(pending);
        }
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [this, pending](qint64 received, qint64) {
        if (received > 0) {
            markConnected(pending);
        }
    });
    QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                     [this, pending](const QList<QSslError>& errors) { onSslErrors(pending, errors); });
}

namespace {

bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme() == b.scheme() && a.host() == b.host() &&
           a.port(a.scheme() == QStringLiteral("https") ? 443 : 80) ==
               b.port(b.scheme() == QStringLiteral("https") ? 443 : 80);
}

constexpr int maxRedirects = 10;

}  // namespace

// Follows a 301/302/303/307/308 that carries a Location: true when a new reply
// now runs for `pending` (or the request failed), false when the redirect is
// the answer.
bool HttpClient::Transport::followRedirect(const std::shared_ptr<Pending>& pending, QNetworkReply* reply, int status) {
    if (!pending->followRedirects ||
        !(status == 301 || status == 302 || status == 303 || status == 307 || status == 308) ||
        !reply->hasRawHeader("Location")) {
        return false;
    }
    const QUrl from = reply->url();
    const QUrl target = from.resolved(QUrl(QString::fromUtf8(reply->rawHeader("Location"))));
    const auto fail = [&](const std::string& message) {
        pending->done = true;
        if (pending->connectTimer) {
            pending->connectTimer->cancel();
        }
        if (pending->receiveTimer) {
            pending->receiveTimer->cancel();
        }
        TransportError error(pending->request, TransportErrorKind::Unknown, message);
        error.inner = std::make_exception_ptr(ConnectionFailure(message, QNetworkReply::ProtocolFailure, false));
        deliver(pending->completer, {std::nullopt, std::move(error)});
    };
    if (++pending->redirects > maxRedirects) {
        fail("Too many redirects");
        return true;
    }
    const QString scheme = target.scheme();
    if (!target.isValid() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")) ||
        (from.scheme() == QStringLiteral("https") && scheme == QStringLiteral("http"))) {
        fail("Refused redirect to " + target.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery).toStdString());
        return true;
    }

    QNetworkRequest next = pending->wire;
    next.setUrl(target);
    // As browsers do: 303 always, and 301/302 after a POST, continue as a GET
    // without the body.
    if (status == 303 || ((status == 301 || status == 302) && pending->verb == "POST")) {
        if (pending->verb != "HEAD") {
            pending->verb = "GET";
        }
        pending->body.clear();
        next.setRawHeader("Content-Type", QByteArray());
        next.setHeader(QNetworkRequest::ContentTypeHeader, QVariant());
    }
    if (!sameOrigin(from, target)) {
        for (const char* name : {"Authorization", "Cookie", "Proxy-Authorization"}) {
            next.setRawHeader(name, QByteArray());
        }
    }
    pending->wire = next;
    pending->tlsHost = target.host().toStdString();
    startReply(pending);
    restartReceiveTimer(pending);
    return true;
}

void HttpClient::Transport::startTimers(const std::shared_ptr<Pending>& pending, const HttpRequest& request) {
    pending->receiveTimeout = request.receiveTimeout.value_or(client.clientOptions.receiveTimeout);
    const auto connectTimeout = client.clientOptions.connectTimeout;
    const std::weak_ptr<Pending> weak = pending;
    if (connectTimeout.count() > 0) {
        pending->connectTimer = client.clientClock.singleShot(connectTimeout, [weak, connectTimeout] {
            if (const auto live = weak.lock(); live && !live->connected) {
                requestAbort(live, TransportErrorKind::ConnectionTimeout,
                             "The connection took longer than " + std::to_string(connectTimeout.count()) + " ms");
            }
        });
    } else {
        // No connect limit: the receive limit still runs from the start.
        restartReceiveTimer(pending);
    }

    if (request.cancelToken) {
        request.cancelToken->onCancel.push_back([weak] {
            if (const auto live = weak.lock()) {
                requestAbort(live, TransportErrorKind::Cancelled, "The request was cancelled");
            }
        });
    }
}

void HttpClient::Transport::markConnected(const std::shared_ptr<Pending>& pending) {
    if (pending->done || pending->abortKind) {
        return;
    }
    if (!pending->connected) {
        pending->connected = true;
        if (pending->connectTimer) {
            pending->connectTimer->cancel();
        }
    }
    restartReceiveTimer(pending);
}

void HttpClient::Transport::restartReceiveTimer(const std::shared_ptr<Pending>& pending) {
    const auto timeout = pending->receiveTimeout;
    if (timeout.count() <= 0) {
        return;
    }
    // Replacing the previous timer is safe: this runs from reply signals and
    // from send(), never from inside a timer callback.
    const std::weak_ptr<Pending> weak = pending;
    pending->receiveTimer = client.clientClock.singleShot(timeout, [weak, timeout] {
        if (const auto live = weak.lock()) {
            requestAbort(live, TransportErrorKind::ReceiveTimeout,
                         "No data was received for " + std::to_string(timeout.count()) + " ms");
        }
    });
}

void HttpClient::Transport::onSslErrors(const std::shared_ptr<Pending>& pending, const QList<QSslError>& errors) {
    QNetworkReply* reply = pending->reply;
    if (reply == nullptr || errors.isEmpty()) {
        return;
    }
    QSslCertificate certificate = reply->sslConfiguration().peerCertificate();
    for (const QSslError& error : errors) {
        if (!error.certificate().isNull()) {
            certificate = error.certificate();
            break;
        }
    }
    pending->tlsHost = reply->url().host().toStdString();
    if (!certificate.isNull()) {
        pending->tlsCertificate = certificate;
    }
    if (certificate.isNull() || !client.badCertificate) {
        return;
    }
    // Every error must concern the certificate the callback is shown; a chain
    // problem with some other certificate is not the user's decision here.
    const bool allAboutIt = std::all_of(errors.begin(), errors.end(), [&](const QSslError& error) {
        return error.certificate().isNull() || error.certificate() == certificate;
    });
    if (allAboutIt && client.badCertificate(certificate, pending->tlsHost)) {
        // Ignores these errors for this certificate only; a different
        // certificate on the next connection is judged again.
        QList<QSslError> accepted;
        for (const QSslError& error : errors) {
            accepted.append(error.certificate().isNull() ? QSslError(error.error(), certificate) : error);
        }
        reply->ignoreSslErrors(accepted);
    }
}

void HttpClient::Transport::finish(const std::shared_ptr<Pending>& pending) {
    QNetworkReply* reply = pending->reply;
    if (pending->done || reply == nullptr) {
        return;
    }
    inFlight.erase(reply);
    reply->deleteLater();

    const HttpRequest& request = pending->request;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const auto code = reply->error();
    if (!pending->abortKind && status.isValid() && !isConnectionError(code) &&
        followRedirect(pending, reply, status.toInt())) {
        return;
    }

    pending->done = true;
    if (pending->connectTimer) {
        pending->connectTimer->cancel();
    }
    if (pending->receiveTimer) {
        pending->receiveTimer->cancel();
    }
    if (pending->abortKind) {
        deliver(pending->completer,
                {std::nullopt, TransportError(request, *pending->abortKind, pending->abortMessage)});
        return;
    }

    if (!status.isValid() || isConnectionError(code)) {
        const std::string message = reply->errorString().toStdString();
        const bool tls = code == QNetworkReply::SslHandshakeFailedError;
        TransportError error(request, TransportErrorKind::Unknown, message);
        error.inner = std::make_exception_ptr(ConnectionFailure(message, static_cast<int>(code), tls));
        if (tls || pending->tlsCertificate) {
            error.host = pending->tlsHost;
            error.certificate = pending->tlsCertificate;
        }
        deliver(pending->completer, {std::nullopt, std::move(error)});
        return;
    }

    HttpResponse response;
    response.request = request;
    response.statusCode = status.toInt();
    response.url = reply->url();
    for (const auto& [name, value] : reply->rawHeaderPairs()) {
        // Qt joins repeated Set-Cookie fields with line breaks, the others with ", ".
        QByteArray joined = value;
        joined.replace('\n', ", ");
        response.headers.emplace_back(name.toStdString(), joined.toStdString());
    }
    response.body = reply->readAll();
    deliver(pending->completer, {std::move(response), std::nullopt});
}

// --- HttpClient ----------------------------------------------------------------

HttpClient::HttpClient(ClientOptions options, Clock& clock)
    : clientOptions(std::move(options)), clientClock(clock), transport(std::make_unique<Transport>(*this)) {}

HttpClient::~HttpClient() = default;

void HttpClient::addInterceptor(std::shared_ptr<Interceptor> interceptor) {
    chain.push_back(std::move(interceptor));
}

void HttpClient::setBadCertificateCallback(BadCertificateCallback callback) {
    badCertificate = std::move(callback);
}

void HttpClient::cancelAll() {
    transport->cancelAll();
}

QUrl HttpClient::resolve(const HttpRequest& request) const {
    const QString path = QString::fromStdString(request.path);
    const QUrl asGiven(path);
    if (!asGiven.scheme().isEmpty() && !asGiven.host().isEmpty()) {
        return asGiven;
    }
    // The path is appended to the base address, not resolved against it:
    // "https://host/api" + "/vaults" must keep its "/api".
    QString base = clientOptions.baseUrl.toString();
    while (base.endsWith(QLatin1Char('/')) && !path.isEmpty() && path.startsWith(QLatin1Char('/'))) {
        base.chop(1);
    }
    QString joined = base;
    if (!base.isEmpty() && !path.isEmpty() && !base.endsWith(QLatin1Char('/')) && !path.startsWith(QLatin1Char('/')) &&
        !path.startsWith(QLatin1Char('?'))) {
        joined += QLatin1Char('/');
    }
    joined += path;
    return QUrl(joined);
}

QCoro::Task<HttpResponse> HttpClient::fetch(HttpRequest request) {
    const auto alive = lifetime.guard();
    // A stage may add interceptors to this client; this call keeps the chain it
    // started with, and keeps its interceptors alive until it ends.
    const std::vector<std::shared_ptr<Interceptor>> stages = chain;

    for (const auto& interceptor : stages) {
        RequestDecision decision = co_await runRequestStage(interceptor, request, *this);
        if (!alive) {
            throw clientClosed(request);
        }
        if (auto* passed = std::get_if<0>(&decision.outcome)) {
            request = std::move(*passed);
            continue;
        }
        if (auto* resolved = std::get_if<1>(&decision.outcome)) {
            co_return std::move(*resolved);
        }
        throw std::get<2>(std::move(decision.outcome));
    }

    std::optional<HttpResponse> response;
    std::optional<TransportError> failure;
    if (request.cancelToken && request.cancelToken->isCancelled()) {
        failure.emplace(request, TransportErrorKind::Cancelled, "The request was cancelled");
    } else {
        const SharedFuture<TransportOutcome> sent = transport->send(request, resolve(request));
        TransportOutcome outcome = co_await sent;
        if (!alive) {
            throw clientClosed(request);
        }
        if (outcome.error) {
            failure = std::move(outcome.error);
        } else {
            response = std::move(outcome.response);
        }
    }

    if (response) {
        const auto& rule = request.validateStatus ? request.validateStatus : clientOptions.validateStatus;
        const bool accepted = rule ? rule(response->statusCode) : defaultStatusRule(response->statusCode);
        if (!accepted) {
            const std::string message = "The server answered with status " + std::to_string(response->statusCode);
            failure.emplace(request, TransportErrorKind::BadResponse, message, std::move(response));
            response.reset();
        }
    }

    if (response) {
        for (const auto& interceptor : stages) {
            ResponseDecision decision = co_await runResponseStage(interceptor, std::move(*response), *this);
            if (!alive) {
                throw clientClosed(request);
            }
            if (auto* passed = std::get_if<0>(&decision.outcome)) {
                response = std::move(*passed);
                continue;
            }
            if (auto* resolved = std::get_if<1>(&decision.outcome)) {
                co_return std::move(*resolved);
            }
            throw std::get<2>(std::move(decision.outcome));
        }
        co_return std::move(*response);
    }

    for (const auto& interceptor : stages) {
        ErrorDecision decision = co_await runErrorStage(interceptor, std::move(*failure), *this);
        if (!alive) {
            throw clientClosed(request);
        }
        if (auto* passed = std::get_if<0>(&decision.outcome)) {
            failure = std::move(*passed);
            continue;
        }
        if (auto* resolved = std::get_if<1>(&decision.outcome)) {
            co_return std::move(*resolved);
        }
        throw std::get<2>(std::move(decision.outcome));
    }
    throw std::move(*failure);
}

QCoro::Task<HttpResponse> HttpClient::get(std::string path, HttpHeaders headers) {
    HttpRequest request;
    request.method = "GET";
    request.path = std::move(path);
    request.headers = std::move(headers);
    return fetch(std::move(request));
}

namespace {
HttpRequest withBody(std::string method, std::string path, QByteArray body, HttpHeaders headers) {
    HttpRequest request;
    request.method = std::move(method);
    request.path = std::move(path);
    request.body = std::move(body);
    request.headers = std::move(headers);
    return request;
}
}  // namespace

QCoro::Task<HttpResponse> HttpClient::post(std::string path, QByteArray body, HttpHeaders headers) {
    return fetch(withBody("POST", std::move(path), std::move(body), std::move(headers)));
}

QCoro::Task<HttpResponse> HttpClient::put(std::string path, QByteArray body, HttpHeaders headers) {
    return fetch(withBody("PUT", std::move(path), std::move(body), std::move(headers)));
}

QCoro::Task<HttpResponse> HttpClient::patch(std::string path, QByteArray body, HttpHeaders headers) {
    return fetch(withBody("PATCH", std::move(path), std::move(body), std::move(headers)));
}

QCoro::Task<HttpResponse> HttpClient::deleteRequest(std::string path, QByteArray body, HttpHeaders headers) {
    return fetch(withBody("DELETE", std::move(path), std::move(body), std::move(headers)));
}

}  // namespace korvane::http
