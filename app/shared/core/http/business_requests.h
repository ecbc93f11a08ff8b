#pragma once

// The single door of the Pellix services to a Pellix space. Every request goes
// through the space's cached, authenticated client and always ends in a plain
// response, never an exception: 418 while the application is offline (nothing
// is sent), 500 when no response came, otherwise what the server answered.
//
// BusinessRequests objects are cheap handles: the client cache and the
// dependencies live in one BusinessRequestsContext per application instance,
// shared by every handle made from it.

#include "shared/core/http/http_client.h"
#include "shared/core/http/plain_response.h"
#include "shared/core/http/request_seams.h"
#include "shared/core/http/space_records.h"

#include <QCoro/QCoroTask>

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvane::http {

// Raised by BusinessRequests::getHttpClient when no Pellix space can be found.
// The request operations turn it into an empty 500 without logging.
class NoBusinessTessaryException : public std::runtime_error {
public:
    NoBusinessTessaryException() : std::runtime_error("No Pellix space found") {}
};

// The per-instance state of the Pellix wrapper: one client per space id, kept
// for the whole run unless invalidated, and the parts of the application the
// wrapper reads.
class BusinessRequestsContext {
public:
    BusinessRequestsContext(std::shared_ptr<SpaceClientMaker> clientMaker, std::shared_ptr<SpaceRegistry> registry,
                            std::shared_ptr<MainWindowState> windowState);

    // Drops the cached client of the space; its next request builds a new one
    // (fresh token, key hash and refresh state).
    void invalidateHttpClient(const std::string& spaceId);
    bool hasCachedClient(const std::string& spaceId) const;

    SpaceClientMaker& clientMaker() const { return *maker; }
    SpaceRegistry& registry() const { return *spaces; }
    MainWindowState& windowState() const { return *state; }

    // The cached client of the space, built on first use. Lookup and insertion
    // happen without a wait in between, so simultaneous first requests share
    // one client.
    std::shared_ptr<HttpClient> clientFor(const BusinessApplication& space);

private:
    std::shared_ptr<SpaceClientMaker> maker;
    std::shared_ptr<SpaceRegistry> spaces;
    std::shared_ptr<MainWindowState> state;
    std::map<std::string, std::shared_ptr<HttpClient>> clients;
};

// Which space a request goes to.
struct BusinessRequestOptions {
    // The space; none means the space being searched, else the current one.
    std::optional<BusinessApplication> app;
    // When it differs from the space's url, the registered space with this url
    // is used instead (when there is one).
    std::optional<std::string> providedBaseUrl;
};

class BusinessRequests {
public:
    explicit BusinessRequests(std::shared_ptr<BusinessRequestsContext> context);

    // `path` is below the space's API address.
    QCoro::Task<PlainResponse> get(std::string path, HttpHeaders headers, BusinessRequestOptions options = {});
    QCoro::Task<PlainResponse> post(std::string path, HttpHeaders headers, std::string body,
                                    BusinessRequestOptions options = {});
    QCoro::Task<PlainResponse> put(std::string path, HttpHeaders headers, std::string body,
                                   BusinessRequestOptions options = {});
    // Always the default space.
    QCoro::Task<PlainResponse> deleteRequest(std::string path, HttpHeaders headers,
                                             std::optional<std::string> body = std::nullopt,
                                             std::optional<std::string> providedBaseUrl = std::nullopt);

    // Attachment upload: sent even while offline, every status accepted, the
    // client's response returned as it is. A failure without a response and
    // any other error are raised.
    QCoro::Task<HttpResponse> putWithData(std::string path, std::vector<MultipartPart> data,
                                          std::optional<BusinessApplication> app);

    // A GET of an absolute address through a plain client (no authorisation,
    // no platform headers).
    QCoro::Task<PlainResponse> getWithoutBaseUrl(std::string address, HttpHeaders headers);

    static HttpHeaders createHttpRequestHeader(bool isOctetStream = false);

    // Logs a response that is neither 200 nor 401 and returns it unchanged.
    static PlainResponse handleHttpResponse(PlainResponse response, const std::string& address);

    // The access token of the space being searched, else of the current space,
    // from the shared secure store: the empty text when there is no space, none
    // when the space has no stored token.
    QCoro::Task<std::optional<std::string>> getAccessToken();

    void invalidateHttpClient(const std::string& spaceId) { context->invalidateHttpClient(spaceId); }

    // The client of the chosen space (see BusinessRequestOptions). Throws
    // NoBusinessTessaryException when there is no space.
    std::shared_ptr<HttpClient> getHttpClient(const std::optional<BusinessApplication>& app,
                                              const std::optional<std::string>& providedBaseUrl = std::nullopt);

private:
    bool isOffline() const;
    std::optional<BusinessApplication> searchingSpace() const;
    QCoro::Task<PlainResponse> send(std::string op, HttpRequest request, BusinessRequestOptions options);

    std::shared_ptr<BusinessRequestsContext> context;
};

}  // namespace korvane::http
