#include "shared/core/models/cloud/cloud_records.h"

#include "runtime/bounded_json.h"
#include "shared/core/models/record_json.h"
#include "shared/core/utils/translations/app_localizations.h"

#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

namespace korvane::cloud {
namespace {

nlohmann::json parsed(std::string_view text) {
    return json::parse(text).value();
}

std::string compact(std::string_view text) {
    return json::dump(json::parseOrdered(text).value());
}

constexpr const char* kCreated =
    R"({"pellixId":"p-1","administratorEmail":"ann@example.com","administratorId":"u-1","administratorLocale":"fr",)"
    R"("administratorName":"Ann","name":"Acme","regionDnsAlias":"ca","regionId":"r-1",)"
    R"("regionResourceGroupName":"rg","subdomain":"acme","isRestore":true,"url":"https://acme.example",)"
    R"("isSubdomainLess":false})";

TEST(CloudRecordsJson, RecordsWriteBackWhatTheyRead) {
    EXPECT_EQ(json::dump(PellixQuenbyCreateResponse::fromJson(parsed(kCreated)).toJson()), compact(kCreated));
    const char* region = R"({"id":3,"isPublic":true,"name":"canada_central","pellixServerUrl":"https://pellixv3ca.x"})";
    EXPECT_EQ(json::dump(Region::fromJson(parsed(region)).toJson()), compact(region));
    EXPECT_EQ(json::dump(Region::fromJson(nlohmann::json::object()).toJson()),
              R"({"id":null,"isPublic":null,"name":null,"pellixServerUrl":null})");
    EXPECT_EQ(Region::fromJson(parsed(R"({"id": 3.7})")).id, 3);
    EXPECT_THROW(Region::fromJson(parsed(R"({"id": "3"})")), RecordTypeError);
}

TEST(CloudRecordsJson, ANullRestoreFlagReadsAsFalse) {
    const auto response = PellixQuenbyCreateResponse::fromJson(parsed(R"({"isRestore": null, "pellixId": "p"})"));
    EXPECT_FALSE(response.isRestore);
    EXPECT_FALSE(response.isSubdomainLess);
}

TEST(PellixQuenbyCreateResponse, EqualityHashAndTextFollowAllThirteenFields) {
    const auto first = PellixQuenbyCreateResponse::fromJson(parsed(kCreated));
    auto second = first;
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.hash(), second.hash());
    second.isSubdomainLess = true;
    EXPECT_NE(first, second);
    EXPECT_NE(first.hash(), second.hash());
    const std::unordered_set<PellixQuenbyCreateResponse> set{first, second, first};
    EXPECT_EQ(set.size(), 2u);

    PellixQuenbyCreateResponse small;
    small.pellixId = "p";
    EXPECT_EQ(small.toString(),
              "PellixQuenbyCreateResponse(pellixId: p, administratorEmail: null, administratorId: null, "
              "administratorLocale: null, administratorName: null, name: null, regionDnsAlias: null, regionId: null, "
              "regionResourceGroupName: null, subdomain: null, isRestore: false, url: null, isSubdomainLess: false)");
}

TEST(Region, TheRegionCodeComesFromTheServersHost) {
    struct Case {
        std::optional<std::string> url;
        std::optional<std::string> code;
        std::optional<std::string> production;
    };
    const std::vector<Case> cases{
        {"https://pellixv3canada.pellixvault.com", "canada", "https://canada.pellixvault.com/api/quenby/create"},
        {"https://europe.pellixvault.com/api", "europe", "https://europe.pellixvault.com/api/quenby/create"},
        {"https://mypellixv3.example", "mypellixv3", "https://mypellixv3.pellixvault.com/api/quenby/create"},
        {"", std::nullopt, std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.value_or("<none>"));
        Region region;
        region.pellixServerUrl = c.url;
        EXPECT_EQ(region.regionCode(), c.code);
        EXPECT_EQ(region.getQuenbyCreateUrl(false), c.production);
    }
    Region staging;
    staging.pellixServerUrl = "https://pellixv3ca.pellixvault-staging.com";
    EXPECT_EQ(staging.getQuenbyCreateUrl(true), "https://ca.pellixvault-staging.com/api/quenby/create");
}

TEST(KorvaneSendRegions, AddressesAndNamesFindTheirRegion) {
    const KorvaneSendRegionAddresses addresses;
    const std::string eu = addresses.baseUrls[1];
    EXPECT_EQ(KorvaneSendRegions::fromUrl(eu + "/send/abc"), KorvaneSendRegion::eu);
    QString shouting = QString::fromStdString("  " + eu + "/X  ").toUpper();
    EXPECT_EQ(KorvaneSendRegions::fromUrl(shouting.toStdString()), KorvaneSendRegion::eu);
    EXPECT_EQ(KorvaneSendRegions::fromUrl(eu), KorvaneSendRegion::eu);
    EXPECT_EQ(KorvaneSendRegions::fromUrl(eu + "x"), std::nullopt);
    EXPECT_EQ(KorvaneSendRegions::fromUrl(std::string()), std::nullopt);
    EXPECT_EQ(KorvaneSendRegions::fromUrl(std::nullopt), std::nullopt);

    EXPECT_EQ(KorvaneSendRegions::fromName("xyz"), KorvaneSendRegion::xyz);
    EXPECT_EQ(KorvaneSendRegions::fromName("EU"), std::nullopt);
    EXPECT_EQ(KorvaneSendRegions::labelKey(KorvaneSendRegion::com), "lblKorvaneSendRegionCanada");
    EXPECT_EQ(toString(KorvaneSendRegion::eu), "KorvaneSendRegion.eu");

    AppLocalizations::setCurrent(AppLocalizations::load({"en", "US"}));
    EXPECT_EQ(KorvaneSendRegions::label(KorvaneSendRegion::eu), "France");
    AppLocalizations::setCurrent(nullptr);
}

}  // namespace
}  // namespace korvane::cloud
