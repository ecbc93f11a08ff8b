#pragma once

// The registry records of spaces and accounts as the HTTP layer reads them:
// just the fields the clients and the request wrappers use. The space
// registry owns the full rows (korvane::registry::BusinessApplication ... in
// shared/core/database/); registry::toHttpSpace() gives this view of them.

#include <optional>
#include <string>

namespace korvane {

// A Pellix space.
struct BusinessApplication {
    std::string id;                   // the space's application key
    std::optional<std::string> url;   // the vault address
    std::optional<std::string> hash;  // the space's key hash, written at sign-in

    bool operator==(const BusinessApplication&) const = default;
};

// A Zarvix space.
struct ZarvixApplication {
    std::string id;                        // the space's application key
    std::optional<std::string> serverUrl;  // the server address

    bool operator==(const ZarvixApplication&) const = default;
};

// One of the maker's accounts.
struct KorvaneAccount {
    std::string id;
    std::string email;
    int isStaging = 0;  // 1 selects the staging identity service

    // The application key of the account's HTTP clients and tokens.
    std::string tokenStorageKey() const { return "korvane_account." + id; }

    bool operator==(const KorvaneAccount&) const = default;
};

}  // namespace korvane
