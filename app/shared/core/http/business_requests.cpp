#include "shared/core/http/business_requests.h"

#include "runtime/bounded_json.h"
#include "shared/helpers/log/log_helper.h"
#include "shared/services/secure_storage/token_storage_helper.h"

#include <QDebug>
#include <QString>

#include <utility>

#include <nlohmann/json.hpp>

namespace korvane::http {

namespace {

constexpr int kOfflineStatus = 418;
constexpr int kNoResponseStatus = 500;

void logError(const std::string& message) {
    LogHelper::writeInLog(message);
}

void writeConsole(const std::string& message) {
    qDebug().noquote() << QString::fromStdString(message);
}

bool acceptEveryStatus(int /*status*/) {
    return true;
}

bool readsAsBytes(const std::string& accepted, const std::string& contentType) {
    const auto has = [](const std::string& text, std::string_view part) {
        return text.find(part) != std::string::npos;
    };
    return has(accepted, "application/octet-stream") || has(accepted, "image/") || has(accepted, "application/pdf") ||
           has(contentType, "application/octet-stream");
}

// The body of a 403 is the bare number of the server's forbid reason; 36 means
// the key hash the request carried is stale.
bool isStaleHashCode(const std::string& body) {
    if (body.empty()) {
        return false;
    }
    const auto decoded = json::parse(body);
    return decoded && decoded->is_number_integer() && json::toInt64(*decoded) == 36;
}

std::string bodyText(const QByteArray& body) {
    return body.toStdString();
}

}  // namespace

// ---------------------------------------------------------------------------
// BusinessRequestsContext

BusinessRequestsContext::BusinessRequestsContext(std::shared_ptr<SpaceClientMaker> clientMaker,
                                                 std::shared_ptr<SpaceRegistry> registry,
                                                 std::shared_ptr<MainWindowState> windowState)
    : maker(std::move(clientMaker)), spaces(std::move(registry)), state(std::move(windowState)) {}

void BusinessRequestsContext::invalidateHttpClient(const std::string& spaceId) {
    clients.erase(spaceId);
}

bool BusinessRequestsContext::hasCachedClient(const std::string& spaceId) const {
    return clients.contains(spaceId);
}

std::shared_ptr<HttpClient> BusinessRequestsContext::clientFor(const BusinessApplication& space) {
    if (const auto found = clients.find(space.id); found != clients.end()) {
        return found->second;
    }
    auto client = maker->createBusinessClient(space);
    clients.emplace(space.id, client);
    return client;
}

// ---------------------------------------------------------------------------
// BusinessRequests

BusinessRequests::BusinessRequests(std::shared_ptr<BusinessRequestsContext> requestsContext)
    : context(std::move(requestsContext)) {}

bool BusinessRequests::isOffline() const {
    try {
        return context->windowState().isOffline();
    } catch (...) {
        // No main window (yet): requests go out as when online.
        return false;
    }
}

std::optional<BusinessApplication> BusinessRequests::searchingSpace() const {
    try {
        return context->windowState().currentSearchingApplication();
    } catch (...) {
        return std::nullopt;
    }
}

std::shared_ptr<HttpClient> BusinessRequests::getHttpClient(const std::optional<BusinessApplication>& app,
                                                            const std::optional<std::string>& providedBaseUrl) {
    std::optional<BusinessApplication> space = app;
    if (!space) {
        space = searchingSpace();
    }
    if (!space) {
        space = context->registry().getBusinessApplication(std::nullopt);
    }
    if (!space || space->id.empty()) {
        throw NoBusinessTessaryException();
    }
    if (providedBaseUrl && space->url != providedBaseUrl) {
        for (auto& candidate : context->registry().getAllBusinessApplications()) {
            if (candidate.url == providedBaseUrl && !candidate.id.empty()) {
                space = std::move(candidate);
                break;
            }
        }
    }
    return context->clientFor(*space);
}

QCoro::Task<PlainResponse> BusinessRequests::send(std::string op, HttpRequest request, BusinessRequestOptions options) {
    if (isOffline()) {
        co_return PlainResponse::empty(kOfflineStatus);
    }
    const std::string path = request.path;
    std::shared_ptr<HttpClient> client;
    try {
        client = getHttpClient(options.app, options.providedBaseUrl);
    } catch (const NoBusinessTessaryException&) {
        co_return PlainResponse::empty(kNoResponseStatus);
    } catch (const std::exception& error) {
        logError("BusinessRequests." + op + " error: " + error.what() + " (url=" + path + ")");
        co_return PlainResponse::empty(kNoResponseStatus);
    }
    // Nothing of this handle is touched after the request: callers may drop it.
    try {
        const HttpResponse response = co_await client->fetch(std::move(request));
        co_return convertResponse(response);
    } catch (const TransportError& error) {
        logError("BusinessRequests." + op + " error: " + error.what());
        if (error.response) {
            co_return convertResponse(*error.response);
        }
        co_return PlainResponse::empty(kNoResponseStatus);
    } catch (const std::exception& error) {
        logError("BusinessRequests." + op + " error: " + error.what() + " (url=" + path + ")");
        co_return PlainResponse::empty(kNoResponseStatus);
    } catch (...) {
        logError("BusinessRequests." + op + " error: unknown exception (url=" + path + ")");
        co_return PlainResponse::empty(kNoResponseStatus);
    }
}

namespace {

HttpRequest makeRequest(const char* method, std::string path, HttpHeaders headers, const std::string* body) {
    HttpRequest request;
    request.method = method;
    request.path = std::move(path);
    request.headers = std::move(headers);
    if (body) {
        request.body = QByteArray::fromStdString(*body);
    }
    return request;
}

}  // namespace

QCoro::Task<PlainResponse> BusinessRequests::get(std::string path, HttpHeaders headers,
                                                 BusinessRequestOptions options) {
    const std::string accepted = headerValue(headers, "accept").value_or(std::string());
    const std::string contentType = headerValue(headers, "content-type").value_or(std::string());
    HttpRequest request = makeRequest("GET", std::move(path), std::move(headers), nullptr);
    request.responseType = readsAsBytes(accepted, contentType) ? ResponseType::Bytes : ResponseType::Text;
    PlainResponse response = co_await send("get", std::move(request), std::move(options));
    co_return response;
}

QCoro::Task<PlainResponse> BusinessRequests::post(std::string path, HttpHeaders headers, std::string body,
                                                  BusinessRequestOptions options) {
    HttpRequest request = makeRequest("POST", std::move(path), std::move(headers), &body);
    PlainResponse response = co_await send("post", std::move(request), std::move(options));
    co_return response;
}

QCoro::Task<PlainResponse> BusinessRequests::put(std::string path, HttpHeaders headers, std::string body,
                                                 BusinessRequestOptions options) {
    HttpRequest request = makeRequest("PUT", std::move(path), std::move(headers), &body);
    PlainResponse response = co_await send("put", std::move(request), std::move(options));
    co_return response;
}

QCoro::Task<PlainResponse> BusinessRequests::deleteRequest(std::string path, HttpHeaders headers,
                                                           std::optional<std::string> body,
                                                           std::optional<std::string> providedBaseUrl) {
    HttpRequest request = makeRequest("DELETE", std::move(path), std::move(headers), body ? &*body : nullptr);
    BusinessRequestOptions options;
    options.providedBaseUrl = std::move(providedBaseUrl);
    PlainResponse response = co_await send("delete", std::move(request), std::move(options));
    co_return response;
}

QCoro::Task<HttpResponse> BusinessRequests::putWithData(std::string path, std::vector<MultipartPart> data,
                                                        std::optional<BusinessApplication> app) {
    const auto client = getHttpClient(app);
    HttpRequest request;
    request.method = "PUT";
    request.path = std::move(path);
    request.headers = {{"Accept", "application/octet-stream"}};
    request.multipart = std::move(data);
    request.validateStatus = acceptEveryStatus;
    try {
        HttpResponse response = co_await client->fetch(std::move(request));
        co_return response;
    } catch (const TransportError& error) {
        logError(std::string("BusinessRequests.putWithData error: ") + error.what());
        if (!error.response) {
            throw;
        }
        co_return *error.response;
    }
}

QCoro::Task<PlainResponse> BusinessRequests::getWithoutBaseUrl(std::string address, HttpHeaders headers) {
    if (isOffline()) {
        co_return PlainResponse::empty(kOfflineStatus);
    }
    try {
        // A plain client: no authorisation and no platform headers.
        const auto client = std::make_shared<HttpClient>(ClientOptions{});
        const HttpResponse response = co_await client->get(std::move(address), std::move(headers));
        co_return convertResponse(response);
    } catch (const TransportError& error) {
        logError(std::string("BusinessRequests.getWithoutBaseUrl error: ") + error.what());
        if (error.response) {
            co_return convertResponse(*error.response);
        }
        co_return PlainResponse::empty(kNoResponseStatus);
    } catch (const std::exception& error) {
        logError(std::string("BusinessRequests.getWithoutBaseUrl error: ") + error.what());
        co_return PlainResponse::empty(kNoResponseStatus);
    }
}

HttpHeaders BusinessRequests::createHttpRequestHeader(bool isOctetStream) {
    if (isOctetStream) {
        return {{"Accept", "application/octet-stream"}, {"TokenId", ""}, {"content", "application/json"}};
    }
    return {{"Content-Type", "application/json"}, {"Accept", "application/json, text/plain, */*"}};
}

PlainResponse BusinessRequests::handleHttpResponse(PlainResponse response, const std::string& address) {
    const int status = response.statusCode;
    const std::string body = bodyText(response.body);
    if (status == 200 || status == 401) {
        return response;
    }
    if (status == 403) {
        if (isStaleHashCode(body)) {
            logError("Invalid hash, please reconnect. Body: " + body + ", From this url: " + address);
        }
        return response;
    }
    const std::string code = std::to_string(status);
    logError("Error handleHttpResponse(). Code: " + code + " - message: " + body);
    std::string console =
        "Http request has failed: (" + code + ") " + reasonPhrase(status) + " - Base request url: " + address;
    if (status != 412 && status != 500) {
        console += " - message: " + body;
    }
    writeConsole(console);
    return response;
}

QCoro::Task<std::optional<std::string>> BusinessRequests::getAccessToken() {
    std::optional<BusinessApplication> space = searchingSpace();
    if (!space) {
        try {
            space = context->registry().getBusinessApplication(std::nullopt);
        } catch (const std::exception& error) {
            logError(std::string("BusinessRequests.getAccessToken error: ") + error.what());
        }
    }
    if (!space) {
        co_return std::string();
    }
    const TokenStorageHelper tokenStorage;
    const std::optional<nlohmann::json> tokens = co_await tokenStorage.getTokens(space->id);
    if (!tokens || !tokens->is_object()) {
        co_return std::nullopt;
    }
    const auto found = tokens->find("accessToken");
    if (found == tokens->end() || !found->is_string()) {
        co_return std::nullopt;
    }
    co_return found->get<std::string>();
}

}  // namespace korvane::http
