#pragma once

// What the Pellix and Zarvix request wrappers need from parts of the
// application that are built elsewhere: the space registry, the main window's
// offline and search state, and the maker of configured clients. Each is a
// narrow interface so that the owning subsystem can implement it and tests can
// fake it.

#include "shared/core/http/space_records.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvane::http {

class HttpClient;

// The registry reads of the wrappers (the space registry implements them).
class SpaceRegistry {
public:
    virtual ~SpaceRegistry() = default;

    // The Pellix space with that id; without an id, the selected space. None
    // when there is no such row.
    virtual std::optional<BusinessApplication> getBusinessApplication(const std::optional<std::string>& id) = 0;
    // Every Pellix space, in registry order.
    virtual std::vector<BusinessApplication> getAllBusinessApplications() = 0;
    // The Zarvix space with that id; without an id, the selected space. Falls
    // back to the first registered Zarvix space, else none.
    virtual std::optional<ZarvixApplication> getZarvixApplication(const std::optional<std::string>& id) = 0;
};

// The state of the main window the Pellix wrapper consults before each request.
// Both reads may throw (no main window yet, state being torn down); the wrapper
// then treats the answer as "online" and "no space being searched".
class MainWindowState {
public:
    virtual ~MainWindowState() = default;

    // The offline notifier's flag.
    virtual bool isOffline() = 0;
    // The space the cross-space search is currently reading, if any.
    virtual std::optional<BusinessApplication> currentSearchingApplication() = 0;
};

// Builds the configured clients of spaces (the HTTP client factory in
// production). Every call returns a new client; the wrappers cache them.
class SpaceClientMaker {
public:
    virtual ~SpaceClientMaker() = default;

    // An authenticated Pellix client (with its own token storage and token
    // refresh helper).
    virtual std::shared_ptr<HttpClient> createBusinessClient(const BusinessApplication& space) = 0;
    // An authenticated Zarvix client (with its own token storage and token
    // refresh helper).
    virtual std::shared_ptr<HttpClient> createZarvixClient(const ZarvixApplication& space) = 0;
    // A client for absolute Zarvix addresses without authentication.
    virtual std::shared_ptr<HttpClient> createUnauthenticatedZarvixClient() = 0;
};

}  // namespace korvane::http
