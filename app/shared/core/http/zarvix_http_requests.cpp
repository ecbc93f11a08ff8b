#include "shared/core/http/zarvix_http_requests.h"

#include "runtime/ascii.h"
#include "runtime/bounded_json.h"
#include "shared/core/http/http_exceptions.h"
#include "shared/helpers/log/log_helper.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

namespace korvane::http {

namespace {

constexpr int kTimeLimitStatus = 504;

void logError(const std::string& message) {
    LogHelper::writeInLog(message);
}

std::string addressText(const QUrl& address) {
    return address.toString(QUrl::FullyEncoded).toStdString();
}

bool readsAsBytes(const std::string& accepted) {
    return accepted.find("application/octet-stream") != std::string::npos ||
           accepted.find("image/") != std::string::npos || accepted.find("application/pdf") != std::string::npos;
}

std::string contentTypeOf(const HttpHeaders& headers) {
    return headerValue(headers, "content-type").value_or(std::string("application/json"));
}

bool needsReauthentication(const TransportError& error) {
    if (!error.inner) {
        return false;
    }
    try {
        std::rethrow_exception(error.inner);
    } catch (const ZarvixReauthRequiredException&) {
        return true;
    } catch (...) {
        return false;
    }
}

// Owns the client for as long as its request runs: a request that outlives
// its time limit keeps going, and an uncached (unauthenticated) client must
// not be destroyed under it.
QCoro::Task<HttpResponse> fetchHoldingClient(std::shared_ptr<HttpClient> client, HttpRequest request) {
    HttpResponse response = co_await client->fetch(std::move(request));
    co_return response;
}

}  // namespace

ZARVIXHttpRequests::ZARVIXHttpRequests(std::shared_ptr<SpaceClientMaker> clientMaker,
                                       std::shared_ptr<SpaceRegistry> registry, Clock& timeSource)
    : maker(std::move(clientMaker)), spaces(std::move(registry)), clock(timeSource) {}

ZARVIXHttpRequests::~ZARVIXHttpRequests() = default;

void ZARVIXHttpRequests::invalidateHttpClient(const std::string& spaceId) {
    clients.erase(spaceId);
}

bool ZARVIXHttpRequests::hasCachedClient(const std::string& spaceId) const {
    return clients.contains(spaceId);
}

std::shared_ptr<HttpClient> ZARVIXHttpRequests::getHttpClient(const std::optional<ZarvixApplication>& app,
                                                              bool authenticated) {
    if (authenticated) {
        const std::optional<ZarvixApplication> space = app ? app : spaces->getZarvixApplication(std::nullopt);
        if (space && !space->id.empty()) {
            if (const auto found = clients.find(space->id); found != clients.end()) {
                return found->second;
            }
            auto client = maker->createZarvixClient(*space);
            clients.emplace(space->id, client);
            return client;
        }
    }
    return maker->createUnauthenticatedZarvixClient();
}

std::string ZARVIXHttpRequests::requestKey(const std::optional<ZarvixApplication>& app, bool authenticated,
                                           const QUrl& address, const HttpHeaders& headers) {
    std::vector<std::string> fields;
    fields.reserve(headers.size());
    for (const auto& [name, value] : headers) {
        fields.push_back(ascii::toLower(name) + "=" + value);
    }
    std::sort(fields.begin(), fields.end());
    std::string key = app ? app->id : std::string();
    key += authenticated ? "|true|" : "|false|";
    key += addressText(address);
    key += "|";
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            key += ",";
        }
        key += fields[i];
    }
    return key;
}

namespace {

// One request builder for every verb. A body goes with the content type the
// headers name, JSON when they name none.
HttpRequest makeRequest(const char* method, const QUrl& address, HttpHeaders headers,
                        std::optional<QByteArray> body = std::nullopt) {
    HttpRequest request;
    request.method = method;
    request.path = addressText(address);
    if (body) {
        request.contentType = contentTypeOf(headers);
        request.body = std::move(*body);
    }
    request.headers = std::move(headers);
    return request;
}

}  // namespace

QCoro::Task<std::optional<PlainResponse>> ZARVIXHttpRequests::send(std::string op, std::optional<ZarvixApplication> app,
                                                                   bool authenticated, HttpRequest request,
                                                                   std::chrono::milliseconds limit) {
    std::shared_ptr<HttpClient> client;
    try {
        client = getHttpClient(app, authenticated);
    } catch (const std::exception& error) {
        logError("ZARVIXHttpRequests." + op + " error: " + error.what());
        co_return std::nullopt;
    }
    // Nothing of this object is touched after the first suspension.
    Clock& timeSource = clock;
    try {
        const HttpResponse response =
            co_await withTimeLimit(fetchHoldingClient(std::move(client), std::move(request)), limit, timeSource);
        co_return convertResponse(response);
    } catch (const TimeLimitExceeded&) {
        co_return PlainResponse::empty(kTimeLimitStatus);
    } catch (const TransportError& error) {
        if (error.kind == TransportErrorKind::Cancelled && (op == "get" || op == "post")) {
            co_return std::nullopt;
        }
        if (needsReauthentication(error)) {
            throw;
        }
        if (op == "post") {
            // A POST's receive timeout equals its time limit; whichever of the
            // two fires first, the caller sees the time-limit answer.
            if (error.kind == TransportErrorKind::ReceiveTimeout) {
                co_return PlainResponse::empty(kTimeLimitStatus);
            }
            if (error.response) {
                logError("ZARVIXHttpRequests.post non-2xx: status=" + std::to_string(error.response->statusCode) +
                         ", body=" + error.response->body.toStdString());
                co_return convertResponse(*error.response);
            }
        }
        logError("ZARVIXHttpRequests." + op + " error: " + error.what());
        co_return std::nullopt;
    } catch (const std::exception& error) {
        logError("ZARVIXHttpRequests." + op + " error: " + error.what());
        co_return std::nullopt;
    } catch (...) {
        logError("ZARVIXHttpRequests." + op + " error: unknown exception");
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<PlainResponse>> ZARVIXHttpRequests::get(QUrl address, HttpHeaders headers,
                                                                  ZarvixGetOptions options) {
    if (options.cancelToken) {
        std::optional<PlainResponse> direct = co_await performGet(std::move(address), std::move(headers), options);
        co_return direct;
    }
    const std::string key = requestKey(options.app, options.authenticated, address, headers);
    const SharedFuture<std::optional<PlainResponse>> pending =
        inFlight.run(key, [&] { return performGet(address, headers, options); });
    std::optional<PlainResponse> shared = co_await pending;
    co_return shared;
}

QCoro::Task<std::optional<PlainResponse>> ZARVIXHttpRequests::performGet(QUrl address, HttpHeaders headers,
                                                                         ZarvixGetOptions options) {
    const std::string accepted = headerValue(headers, "accept").value_or(std::string());
    HttpRequest request = makeRequest("GET", address, std::move(headers));
    request.responseType = readsAsBytes(accepted) ? ResponseType::Bytes : ResponseType::Text;
    request.cancelToken = std::move(options.cancelToken);
    std::optional<PlainResponse> result =
        co_await send("get", options.app, options.authenticated, std::move(request), kDefaultTimeLimit);
    co_return result;
}

QCoro::Task<std::optional<PlainResponse>> ZARVIXHttpRequests::post(QUrl address, std::string body, HttpHeaders headers,
                                                                   ZarvixPostOptions options) {
    const std::chrono::seconds limit = options.timeoutSeconds
                                           ? *options.timeoutSeconds
                                           : (options.fromAutofill ? kAutofillPostTimeLimit : kPostTimeLimit);
    HttpRequest request = makeRequest("POST", address, std::move(headers), QByteArray::fromStdString(body));
    request.receiveTimeout = std::chrono::duration_cast<std::chrono::milliseconds>(limit);
    request.cancelToken = std::move(options.cancelToken);
    std::optional<PlainResponse> result = co_await send("post", options.app, true, std::move(request), limit);
    co_return result;
}

QCoro::Task<std::optional<PlainResponse>> ZARVIXHttpRequests::postWithObjectBody(QUrl address, nlohmann::json body,
                                                                                 HttpHeaders headers,
                                                                                 bool authenticated) {
    HttpRequest request = makeRequest("POST", address, std::move(headers), QByteArray::fromStdString(json::dump(body)));
    std::optional<PlainResponse> result =
        co_await send("postWithObjectBody", std::nullopt, authenticated, std::move(request), kDefaultTimeLimit);
    co_return result;
}

QCoro::Task<std::optional<PlainResponse>> ZARVIXHttpRequests::put(QUrl address, std::string body, HttpHeaders headers) {
    HttpRequest request = makeRequest("PUT", address, std::move(headers), QByteArray::fromStdString(body));
    std::optional<PlainResponse> result =
        co_await send("put", std::nullopt, true, std::move(request), kDefaultTimeLimit);
    co_return result;
}

QCoro::Task<std::optional<PlainResponse>> ZARVIXHttpRequests::putWithMapBody(QUrl address, nlohmann::json body,
                                                                             HttpHeaders headers) {
    HttpRequest request = makeRequest("PUT", address, std::move(headers), QByteArray::fromStdString(json::dump(body)));
    std::optional<PlainResponse> result =
        co_await send("putWithMapBody", std::nullopt, true, std::move(request), kDefaultTimeLimit);
    co_return result;
}

QCoro::Task<std::optional<PlainResponse>> ZARVIXHttpRequests::patch(QUrl address, std::string body,
                                                                    HttpHeaders headers) {
    HttpRequest request = makeRequest("PATCH", address, std::move(headers), QByteArray::fromStdString(body));
    std::optional<PlainResponse> result =
        co_await send("patch", std::nullopt, true, std::move(request), kDefaultTimeLimit);
    co_return result;
}

QCoro::Task<std::optional<PlainResponse>> ZARVIXHttpRequests::deleteRequest(QUrl address, std::string body,
                                                                            HttpHeaders headers) {
    HttpRequest request = makeRequest("DELETE", address, std::move(headers), QByteArray::fromStdString(body));
    std::optional<PlainResponse> result =
        co_await send("delete", std::nullopt, true, std::move(request), kDefaultTimeLimit);
    co_return result;
}

QCoro::Task<std::optional<PlainResponse>> ZARVIXHttpRequests::head(QUrl address) {
    // Not authenticated: always a new client of its own.
    std::optional<PlainResponse> result =
        co_await send("head", std::nullopt, false, makeRequest("HEAD", address, {}), kDefaultTimeLimit);
    co_return result;
}

QCoro::Task<std::optional<StreamedResponse>> ZARVIXHttpRequests::postMultipartRequest(
    QUrl address, HttpHeaders headers, std::map<std::string, std::string> fields, std::optional<MultipartFile> file) {
    Clock& timeSource = clock;
    try {
        auto client = getHttpClient(std::nullopt, true);
        HttpRequest request;
        request.method = "POST";
        request.path = addressText(address);
        request.headers = std::move(headers);
        for (auto& [name, value] : fields) {
            request.multipart.push_back(MultipartPart{name, {}, {}, QByteArray::fromStdString(value)});
        }
        if (file) {
            request.multipart.push_back(
                MultipartPart{"Attachment", file->fileName, "application/octet-stream", std::move(file->data)});
        }
        const HttpResponse response = co_await withTimeLimit(fetchHoldingClient(std::move(client), std::move(request)),
                                                             kDefaultTimeLimit, timeSource);
        StreamedResponse streamed;
        streamed.statusCode = response.statusCode == 0 ? 200 : response.statusCode;
        streamed.body = response.body;
        streamed.headers = joinHeaders(response.headers);
        co_return streamed;
    } catch (const TransportError& error) {
        if (needsReauthentication(error)) {
            throw;
        }
        logError(std::string("ZARVIXHttpRequests.postMultipartRequest error: ") + error.what());
        co_return std::nullopt;
    } catch (const std::exception& error) {
        logError(std::string("ZARVIXHttpRequests.postMultipartRequest error: ") + error.what());
        co_return std::nullopt;
    }
}

}  // namespace korvane::http
