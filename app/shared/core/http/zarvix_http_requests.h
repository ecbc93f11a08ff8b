#pragma once

// The door of the Zarvix services to a Zarvix server. Callers pass absolute
// addresses; the wrapper picks the space's cached authenticated client (or a
// new unauthenticated one), puts a hard time limit on every request, and turns
// the outcome into a plain response or none. The one error it raises is a
// TransportError whose inner error is a ZarvixReauthRequiredException: the
// space must sign in again.
//
// Identical GETs running at the same time (same space, authentication mode,
// address and headers in any order or name case) share one network request.
//
// One instance per application instance holds the client cache and the map of
// GETs in flight.

#include "runtime/async.h"
#include "runtime/clock.h"
#include "shared/core/http/http_client.h"
#include "shared/core/http/plain_response.h"
#include "shared/core/http/request_seams.h"
#include "shared/core/http/space_records.h"

#include <QByteArray>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace korvane::http {

struct ZarvixGetOptions {
    std::optional<ZarvixApplication> app;  // none: the default Zarvix space
    bool authenticated = true;
    // A GET with a token is never shared with another one.
    std::shared_ptr<CancelToken> cancelToken;
};

struct ZarvixPostOptions {
    std::optional<ZarvixApplication> app;
    std::shared_ptr<CancelToken> cancelToken;
    bool fromAutofill = false;                           // 120 s instead of 60 s
    std::optional<std::chrono::seconds> timeoutSeconds;  // wins over both
};

// A file part of a multipart upload, sent as the part "Attachment".
struct MultipartFile {
    QByteArray data;
    std::string fileName;
};

// The answer of a multipart upload.
struct StreamedResponse {
    int statusCode = 200;
    QByteArray body;
    HttpHeaders headers;  // joined like PlainResponse's
};

class ZARVIXHttpRequests {
public:
    static constexpr std::chrono::seconds kDefaultTimeLimit{75};
    static constexpr std::chrono::seconds kPostTimeLimit{60};
    static constexpr std::chrono::seconds kAutofillPostTimeLimit{120};

    ZARVIXHttpRequests(std::shared_ptr<SpaceClientMaker> clientMaker, std::shared_ptr<SpaceRegistry> registry,
                       Clock& clock = Clock::system());
    ~ZARVIXHttpRequests();
    ZARVIXHttpRequests(const ZARVIXHttpRequests&) = delete;
    ZARVIXHttpRequests& operator=(const ZARVIXHttpRequests&) = delete;

    // Every operation gives none for a local failure or a refused status, and a
    // 504 response with an empty body when its time limit passes first.
    QCoro::Task<std::optional<PlainResponse>> get(QUrl address, HttpHeaders headers = {},
                                                  ZarvixGetOptions options = {});
    // Unlike the others, a refused status comes back as the server's response.
    QCoro::Task<std::optional<PlainResponse>> post(QUrl address, std::string body, HttpHeaders headers = {},
                                                   ZarvixPostOptions options = {});
    // The body is sent as JSON.
    QCoro::Task<std::optional<PlainResponse>> postWithObjectBody(QUrl address, nlohmann::json body, HttpHeaders headers,
                                                                 bool authenticated = true);
    QCoro::Task<std::optional<PlainResponse>> put(QUrl address, std::string body, HttpHeaders headers = {});
    QCoro::Task<std::optional<PlainResponse>> putWithMapBody(QUrl address, nlohmann::json body, HttpHeaders headers);
    QCoro::Task<std::optional<PlainResponse>> patch(QUrl address, std::string body, HttpHeaders headers);
    QCoro::Task<std::optional<PlainResponse>> deleteRequest(QUrl address, std::string body, HttpHeaders headers = {});
    // Always through a new unauthenticated client, without headers.
    QCoro::Task<std::optional<PlainResponse>> head(QUrl address);
    // Every field as a text part, plus the file when given. Exceeding the time
    // limit gives none (there is no local answer).
    QCoro::Task<std::optional<StreamedResponse>> postMultipartRequest(QUrl address, HttpHeaders headers,
                                                                      std::map<std::string, std::string> fields,
                                                                      std::optional<MultipartFile> file);

    // Drops the cached client of the space (after new sign-in tokens were saved).
    void invalidateHttpClient(const std::string& spaceId);
    bool hasCachedClient(const std::string& spaceId) const;

    // The cached authenticated client of the space (given, else the default
    // one); a new unauthenticated client when not authenticated or no space
    // with an id is found.
    std::shared_ptr<HttpClient> getHttpClient(const std::optional<ZarvixApplication>& app, bool authenticated = true);

    // The key under which identical GETs are shared: space id, "|", "true" or
    // "false", "|", address, "|", then "name=value" per header with the name in
    // lower case, sorted and joined with ",".
    static std::string requestKey(const std::optional<ZarvixApplication>& app, bool authenticated, const QUrl& address,
                                  const HttpHeaders& headers);

    // GETs in flight (shared ones count once).
    std::size_t pendingGetCount() const { return inFlight.pendingCount(); }

private:
    QCoro::Task<std::optional<PlainResponse>> performGet(QUrl address, HttpHeaders headers, ZarvixGetOptions options);
    // Every verb goes through here: the client for `app` (see getHttpClient),
    // the time limit, and the outcome turned into a plain response or none.
    // `op` names the operation in the log.
    QCoro::Task<std::optional<PlainResponse>> send(std::string op, std::optional<ZarvixApplication> app,
                                                   bool authenticated, HttpRequest request,
                                                   std::chrono::milliseconds limit);

    std::shared_ptr<SpaceClientMaker> maker;
    std::shared_ptr<SpaceRegistry> spaces;
    Clock& clock;
    std::map<std::string, std::shared_ptr<HttpClient>> clients;
    SingleFlight<std::string, std::optional<PlainResponse>> inFlight;
};

}  // namespace korvane::http
