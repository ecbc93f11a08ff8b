#pragma once

// The HTTP client every service talks through: one client per space or
// service, a base address, timeouts, a status rule, a redirect rule and an
// ordered chain of interceptors with request, response and error stages.
//
//  fetch(request)
//    -> request stage, interceptors in order: next(request) | resolve(response) | reject(error)
//    -> transport (QNetworkAccessManager); a status the rule refuses becomes a
//       BadResponse error carrying the response
//    -> response stage, in order: next(response) | resolve(response) | reject(error)
//    -> or error stage, in order:  next(error) | resolve(response) | reject(error)
//    -> the caller receives the response, or TransportError is thrown.
//
// resolve skips the following interceptors of that stage; reject from the
// request or response stage skips the error stage. refetch() runs a request
// through the whole chain again (the token refresh replays requests this way).
// Everything runs on the thread that owns the client (the UI thread).

#include "runtime/clock.h"
#include "runtime/lifetime.h"
#include "runtime/outcome.h"

#include <QByteArray>
#include <QSslCertificate>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <nlohmann/json.hpp>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

class QNetworkAccessManager;

namespace korvane::http {

// Header fields in order; names compare case-insensitively.
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// Header names compare without regard to ASCII case.
bool headerNamesEqual(std::string_view a, std::string_view b);

// An address that may carry a credential or fetch what we act on: https, or
// plain http to the loopback interface only (local tests and fakes).
bool isSecureOrLoopback(const QUrl& address);

// The first value of a header, if present.
std::optional<std::string> headerValue(const HttpHeaders& headers, std::string_view name);
// Replaces every field of that name with one field (or adds it).
void setHeader(HttpHeaders& headers, std::string name, std::string value);
void removeHeader(HttpHeaders& headers, std::string_view name);

enum class ResponseType { Text, Bytes };

// One part of a multipart/form-data body. Parts are kept as data, so the body
// is built again whenever the request is sent (a replay after a token refresh
// sends the same parts).
struct MultipartPart {
    std::string name;
    std::string fileName;  // empty for a plain field
    std::string contentType;
    QByteArray data;
};

// Cancels the requests that carry it.
class CancelToken {
public:
    void cancel();
    bool isCancelled() const { return cancelled; }

private:
    friend class HttpClient;
    bool cancelled = false;
    std::vector<std::function<void()>> onCancel;
};

struct HttpRequest {
    std::string method = "GET";
    // Relative to the client's base address, or an absolute address.
    std::string path;
    HttpHeaders headers;
    QByteArray body;
    std::vector<MultipartPart> multipart;  // when not empty, the body is built from these
    std::string contentType;
    ResponseType responseType = ResponseType::Text;
    std::optional<std::chrono::milliseconds> receiveTimeout;  // overrides the client's
    std::function<bool(int status)> validateStatus;           // overrides the client's
    std::optional<bool> followRedirects;                      // overrides the client's
    // Per-request attributes interceptors read and write ("isRetryAfterRefresh" ...).
    nlohmann::json extra = nlohmann::json::object();
    std::shared_ptr<CancelToken> cancelToken;
};

struct HttpResponse {
    HttpRequest request;
    int statusCode = 0;
    HttpHeaders headers;  // several values of one header joined with ", "
    QByteArray body;
    QUrl url;  // where the answer came from (after redirects)

    std::optional<std::string> header(std::string_view name) const { return headerValue(headers, name); }
};

enum class TransportErrorKind {
    BadResponse,  // the status was not accepted, or an interceptor rejected a response
    Cancelled,
    ConnectionTimeout,
    ReceiveTimeout,
    Unknown,  // no response: connection, TLS or other failure
};

class TransportError : public std::exception {
public:
    TransportError(HttpRequest request, TransportErrorKind kind, std::string message,
                   std::optional<HttpResponse> response = std::nullopt);

    const char* what() const noexcept override { return text.c_str(); }

    HttpRequest request;
    TransportErrorKind kind;
    std::optional<HttpResponse> response;
    std::exception_ptr inner;  // what a failing interceptor or the transport threw
    // For TLS failures: the host and the certificate the server presented.
    std::string host;
    std::optional<QSslCertificate> certificate;

private:
    std::string text;
};

// The inner error of an Unknown-kind failure that came from the connection:
// the QNetworkReply::NetworkError code and whether the TLS handshake failed
// (an untrusted or mismatched certificate among others).
class ConnectionFailure : public std::runtime_error {
public:
    ConnectionFailure(std::string message, int networkError, bool tlsHandshake);

    int networkError;
    bool tlsHandshake;
};

// What one stage decides: pass on, resolve with a response, or reject with an error.
template <typename Passed>
struct Decision {
    std::variant<Passed, HttpResponse, TransportError> outcome;

    static Decision next(Passed value) {
        return {std::variant<Passed, HttpResponse, TransportError>(std::in_place_index<0>, std::move(value))};
    }
    static Decision resolve(HttpResponse response) {
        return {std::variant<Passed, HttpResponse, TransportError>(std::in_place_index<1>, std::move(response))};
    }
    static Decision reject(TransportError error) {
        return {std::variant<Passed, HttpResponse, TransportError>(std::in_place_index<2>, std::move(error))};
    }
};
using RequestDecision = Decision<HttpRequest>;
using ResponseDecision = Decision<HttpResponse>;
using ErrorDecision = Decision<TransportError>;

// Whether the request's extra attribute `name` is the boolean true (the marks
// interceptors put on the requests they replay).
bool hasExtraFlag(const HttpRequest& request, std::string_view name);

// What a response stage decides once the request it replayed (after renewing
// credentials) has ended: the replay's answer; its TransportError as it is; any
// other failure as a BadResponse error on `refused`, the answer that caused the
// replay, carrying that failure as its inner error.
ResponseDecision replayDecision(Outcome<HttpResponse> replayed, const HttpResponse& refused);

class HttpClient;

// Interceptors are objects (their stages are member coroutines, never lambda
// coroutines). The defaults pass everything on. An exception thrown by a stage
// becomes an Unknown-kind rejection carrying it as `inner`.
class Interceptor {
public:
    virtual ~Interceptor() = default;
    virtual QCoro::Task<RequestDecision> onRequest(HttpRequest request, HttpClient& client);
    virtual QCoro::Task<ResponseDecision> onResponse(HttpResponse response, HttpClient& client);
    virtual QCoro::Task<ErrorDecision> onError(TransportError error, HttpClient& client);
};

struct ClientOptions {
    QUrl baseUrl;  // empty: requests carry absolute addresses
    std::chrono::milliseconds connectTimeout{30'000};
    std::chrono::milliseconds receiveTimeout{30'000};
    std::function<bool(int status)> validateStatus;  // empty: 200-299
    bool followRedirects = true;
};

// Decides about a server certificate that failed validation for a host; true
// accepts that exact certificate for this connection.
using BadCertificateCallback = std::function<bool(const QSslCertificate& certificate, const std::string& host)>;

class HttpClient {
public:
    explicit HttpClient(ClientOptions options, Clock& clock = Clock::system());
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    const ClientOptions& options() const { return clientOptions; }
    Clock& clock() const { return clientClock; }

    void addInterceptor(std::shared_ptr<Interceptor> interceptor);
    const std::vector<std::shared_ptr<Interceptor>>& interceptors() const { return chain; }

    void setBadCertificateCallback(BadCertificateCallback callback);

    // Runs the request through the chain; throws TransportError.
    QCoro::Task<HttpResponse> fetch(HttpRequest request);
    // The same, named for interceptors that send a request again.
    QCoro::Task<HttpResponse> refetch(HttpRequest request) { return fetch(std::move(request)); }

    QCoro::Task<HttpResponse> get(std::string path, HttpHeaders headers = {});
    QCoro::Task<HttpResponse> post(std::string path, QByteArray body, HttpHeaders headers = {});
    QCoro::Task<HttpResponse> put(std::string path, QByteArray body, HttpHeaders headers = {});
    QCoro::Task<HttpResponse> patch(std::string path, QByteArray body, HttpHeaders headers = {});
    QCoro::Task<HttpResponse> deleteRequest(std::string path, QByteArray body = {}, HttpHeaders headers = {});

    // Fails every request still running with Cancelled; the client stays usable.
    void cancelAll();

    // The address a request goes to.
    QUrl resolve(const HttpRequest& request) const;

private:
    struct Transport;

    ClientOptions clientOptions;
    Clock& clientClock;
    std::vector<std::shared_ptr<Interceptor>> chain;
    BadCertificateCallback badCertificate;
    std::unique_ptr<Transport> transport;
    Lifetime lifetime;
};

}  // namespace korvane::http
