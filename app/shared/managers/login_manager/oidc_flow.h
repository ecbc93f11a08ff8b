#pragma once

// The parts of the authorization code flow both login managers share: the
// identity service's endpoints from the configuration, the authorize address
// and the exchange of the code for tokens under a time limit.

#include "runtime/clock.h"
#include "shared/managers/login_manager/login_manager.h"

#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvane {

struct OidcEndpoints {
    std::string host;    // "oidc_url"
    std::string scheme;  // "oidc_scheme", https unless told otherwise
    std::string clientId;
    std::string scope;  // "oidc_scopes" joined with single spaces
    std::string successPage;

    QUrl authorizeUrl() const;
    QUrl tokenUrl() const;

    // Raises when a value is missing or of the wrong kind, or when the address
    // is plain http off the loopback interface (the code and the tokens travel
    // there).
    static OidcEndpoints read(const ConfigurationLookup& configuration);
};

// The authorize address: the fixed parameters, then the pieces of the
// parameters text, then "disable_autofill=false"; a later value of a key
// replaces the earlier one in its place. Keys and values are form-encoded.
QUrl buildAuthorizeUri(const OidcEndpoints& endpoints, std::vector<std::pair<std::string, std::string>> parameters,
                       const std::string& extraParams);

// Appends the pieces of a parameters text ("&key=value", values unencoded).
void parseAndAddParams(std::vector<std::pair<std::string, std::string>>& map, std::string_view text);

struct TokenExchange {
    enum class Kind { tokens, refused, incomplete, failed };
    Kind kind = Kind::failed;
    std::optional<SignInCredentials> credentials;
    int status = 0;
    std::string body;   // the answer of a refused exchange
    std::string error;  // what failed
};

// POSTs the authorization-code grant; the request is cancelled once `limit`
// has passed on `clock`. Never raises.
QCoro::Task<TokenExchange> exchangeAuthorizationCode(Clock& clock, QUrl tokenUrl, std::string clientId,
                                                     std::string code, std::string redirectUri, std::string verifier,
                                                     std::chrono::milliseconds limit);

}  // namespace korvane
