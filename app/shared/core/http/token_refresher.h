#pragma once

// What the token-refresh interceptor needs from the sign-in layer and from the
// window, kept narrow so the HTTP layer does not depend on either.

#include <QCoro/QCoroTask>

#include <optional>
#include <string>

namespace korvane::http {

// Obtains and stores new tokens for one application key (a Pellix space id, a
// Zarvix space id or "korvane_account.<id>"). The sign-in layer's token refresh
// helper implements it; one refresh per key runs at a time there too.
class TokenRefresher {
public:
    virtual ~TokenRefresher() = default;

    // True when new tokens were obtained and stored under the key; false when
    // the refresh was refused or failed. May throw; the interceptor counts an
    // exception as a failed refresh.
    virtual QCoro::Task<bool> refreshTokenForApplication(std::string applicationKey) = 0;
};

// The connection state of the Zarvix space the main window shows. The token
// refresh marks that space disconnected when its tokens cannot be refreshed
// and connected again after a successful refresh.
class ActiveSpaceConnection {
public:
    virtual ~ActiveSpaceConnection() = default;

    // The id of the space the main window shows; no value when there is no
    // main window or no space is shown.
    virtual std::optional<std::string> currentSpaceId() const = 0;
    // Stores the disconnected flag of the offline state (listeners hear only
    // about a change).
    virtual void setIsDisconnected(bool disconnected) = 0;
};

}  // namespace korvane::http
