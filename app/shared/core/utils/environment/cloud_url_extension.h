#pragma once

#include <string>
#include <string_view>

namespace korvane {

class EnvironmentPreferences;

// The maker's domains that cloud-vault addresses live under.
struct CloudDomains {
    static constexpr std::string_view production = "pellixvault.com";
    static constexpr std::string_view staging = "pellixvault-staging.com";
    static constexpr std::string_view corporate = "korvane.com";
};

// Text operations on a cloud-vault address as the user types it or as a server
// proposes it. None of them fails: unusable input gives the empty text or false.
class CloudUrlExtension {
public:
    // The full https address of a typed address: an http(s) address is kept
    // (less one trailing "/"); a loosely written scheme ("https//", "http:/")
    // and trailing slashes are removed; a text holding one of the maker's
    // domains gets "https://"; anything else is a tenant name on the staging
    // (useStaging) or production cloud domain. Blank input gives "".
    static std::string toCloudUrl(std::string_view address, bool useStaging);
    // As above; the environment follows the preference "useDev".
    static std::string toCloudUrl(std::string_view address, const EnvironmentPreferences& preferences);

    // Whether a space stored at `current` may move to `proposed` (both
    // normalised first): the proposed address is https without user
    // information, and either both lie under the same maker domain, or, for a
    // self-hosted address, host and port are the same.
    static bool isSafeCloudMigrationTargetFrom(std::string_view proposed, std::string_view current, bool useStaging);
    static bool isSafeCloudMigrationTargetFrom(std::string_view proposed, std::string_view current,
                                               const EnvironmentPreferences& preferences);

    // True when the last non-empty path segment is the all-zero tenant id.
    static bool hasEmptyCloudTenant(std::string_view address);
};

}  // namespace korvane
