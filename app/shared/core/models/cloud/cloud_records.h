#pragma once

// Records of the maker's account service and of the vault-creation service of
// a hosting region, and the regions of the secure-send service.

#include <nlohmann/json.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvane::cloud {

// A hosting region ("/regions"). Every member is optional; the writer writes
// all four, nulls included. A number id keeps its integer part.
struct Region {
    std::optional<std::int64_t> id;
    std::optional<bool> isPublic;
    std::optional<std::string> name;
    std::optional<std::string> pellixServerUrl;

    static Region fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    // The first label of the server's host without a leading "pellixv3"; none
    // when the address is empty or not an address.
    std::optional<std::string> regionCode() const;
    // "https://<region code>.<cloud domain>/api/quenby/create" on the staging
    // or the production domain; none without a region code.
    std::optional<std::string> getQuenbyCreateUrl(bool useStaging) const;
    // The display text: "lblCloudRegion" followed by the name without "_".
    std::string label() const;

    friend bool operator==(const Region&, const Region&) = default;
};

// The answer of the vault-creation service. The writer writes all thirteen
// members, nulls included.
struct PellixQuenbyCreateResponse {
    std::optional<std::string> pellixId;
    std::optional<std::string> administratorEmail;
    std::optional<std::string> administratorId;
    std::optional<std::string> administratorLocale;
    std::optional<std::string> administratorName;
    std::optional<std::string> name;
    std::optional<std::string> regionDnsAlias;
    std::optional<std::string> regionId;
    std::optional<std::string> regionResourceGroupName;
    std::optional<std::string> subdomain;
    bool isRestore = false;
    std::optional<std::string> url;
    bool isSubdomainLess = false;

    static PellixQuenbyCreateResponse fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
    // "PellixQuenbyCreateResponse(pellixId: p, administratorEmail: null, ...)".
    std::string toString() const;
    std::size_t hash() const;

    friend bool operator==(const PellixQuenbyCreateResponse&, const PellixQuenbyCreateResponse&) = default;
};

// The regions of the secure-send service.
enum class KorvaneSendRegion { com, eu, xyz };

// The base address of each region, in member order; deployment configuration.
struct KorvaneSendRegionAddresses {
    std::array<std::string, 3> baseUrls{"https://send.korvane.com", "https://send.korvane.eu",
                                        "https://send.korvane-staging.com"};
};

class KorvaneSendRegions {
public:
    KorvaneSendRegions() = delete;

    // The member of exactly that name.
    static std::optional<KorvaneSendRegion> fromName(std::string_view name);
    // The first member (com, eu, xyz) whose base address equals the trimmed,
    // lower-cased address or begins it followed by "/"; none for an empty address.
    static std::optional<KorvaneSendRegion> fromUrl(const std::optional<std::string>& address,
                                                    const KorvaneSendRegionAddresses& addresses = {});
    static const std::string& baseUrl(KorvaneSendRegion region, const KorvaneSendRegionAddresses& addresses = {});
    // "lblKorvaneSendRegionCanada", "lblKorvaneSendRegionFrance", "lblKorvaneSendRegionStaging".
    static std::string_view labelKey(KorvaneSendRegion region);
    // The translation of the label key.
    static std::string label(KorvaneSendRegion region);
};

// "KorvaneSendRegion.eu".
std::string toString(KorvaneSendRegion value);

}  // namespace korvane::cloud

template <>
struct std::hash<korvane::cloud::PellixQuenbyCreateResponse> {
    std::size_t operator()(const korvane::cloud::PellixQuenbyCreateResponse& response) const { return response.hash(); }
};
