#include "shared/helpers/entries/overview_field_signatures.h"

#include "shared/helpers/entries/equivalent_url_list_model.h"

#include "schema/enums/connection_type.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <vector>

namespace korvane::helpers {
namespace {

using models::DecryptedEntry;
using Json = nlohmann::json;

DecryptedEntry entry(Json content) {
    content["ConnectionType"] = static_cast<int>(schema::ConnectionType::DataEntry);
    DecryptedEntry e;
    e.connection = schema::Connection::fromJson(content);
    return e;
}

Json alarm(std::optional<std::string> note, const std::string& clearCode, const std::string& safeCode) {
    Json item = {{"Employee", "Ann"}, {"EmployeeCode", "7"}, {"AlarmCode", clearCode}, {"SafeAlarmCode", safeCode}};
    if (note) {
        item["Note"] = *note;
    }
    return item;
}

TEST(OverviewFieldSignaturesTest, AlarmsAndDoorCodes) {
    const auto alarms = [](Json items) {
        const DecryptedEntry e = entry({{"DataEntry", {{"Alarms", std::move(items)}}}});
        return OverviewFieldSignatures::alarms(&e);
    };
    const std::string sep1 = std::string(OverviewFieldSignatures::fieldSeparator);
    const std::string sep0 = std::string(OverviewFieldSignatures::itemSeparator);

    EXPECT_EQ(
        alarms(Json::array({alarm("n", "1234", "enc1"), alarm(std::nullopt, "1", "enc2")})),
        "Ann" + sep1 + "7" + sep1 + "enc1" + sep1 + "n" + sep0 + "Ann" + sep1 + "7" + sep1 + "enc2" + sep1 + "null");
    // Only the protected code counts.
    EXPECT_EQ(alarms({alarm("n", "1234", "enc")}), alarms({alarm("n", "9999", "enc")}));
    EXPECT_NE(alarms({alarm("n", "1234", "enc")}), alarms({alarm("n", "1234", "enc-new")}));
    // A missing field and the text null read the same.
    EXPECT_EQ(alarms({alarm(std::nullopt, "1", "e")}), alarms({alarm("null", "1", "e")}));

    EXPECT_EQ(OverviewFieldSignatures::alarms(nullptr), "");
    const DecryptedEntry none = entry(Json::object());
    EXPECT_EQ(OverviewFieldSignatures::alarms(&none), "");
    EXPECT_EQ(OverviewFieldSignatures::doorCodes(&none), "");

    const DecryptedEntry doors =
        entry({{"DataEntry", {{"DoorCodes", {{{"DoorLocation", "Front"}, {"SafeCode", "x"}}}}}}});
    EXPECT_EQ(OverviewFieldSignatures::doorCodes(&doors), "Front" + sep1 + "x");
}

// The other values are listed as shown: by the resolved record, so a name
// whose variable now resolves to another text rebuilds the rows.
TEST(OverviewFieldSignaturesTest, OthersReadTheResolvedRecord) {
    const std::string sep1 = std::string(OverviewFieldSignatures::fieldSeparator);
    const auto vault = std::make_shared<const business::Vault>();
    const auto resolvedOthers = [&](const std::string& entryName, bool resolveConnection) {
        DecryptedEntry source = entry({{"DataEntry", {{"Others", {{{"Name", "Pin $NAME$"}, {"SafeValue", "s"}}}}}}});
        source.id = "e1";
        source.metadata = business::EntryMetaData();
        source.metadata->name = entryName;
        const auto list = std::make_shared<const std::vector<DecryptedEntry>>(std::vector<DecryptedEntry>{source});
        const auto resolved = models::ResolvedDecryptedEntry::create(source, vault, list, resolveConnection);
        return OverviewFieldSignatures::others(resolved.get());
    };
    EXPECT_EQ(resolvedOthers("srv01", true), "Pin srv01" + sep1 + "s");
    EXPECT_NE(resolvedOthers("srv01", true), resolvedOthers("srv02", true));
    // Resolved without its content, the entry shows (and signs) its own record.
    EXPECT_EQ(resolvedOthers("srv01", false), "Pin $NAME$" + sep1 + "s");

    EXPECT_EQ(OverviewFieldSignatures::others(nullptr), "");
    const auto noData = models::ResolvedDecryptedEntry::create(entry(Json::object()), vault, nullptr);
    EXPECT_EQ(OverviewFieldSignatures::others(noData.get()), "");
}

TEST(OverviewFieldSignaturesTest, CustomFields) {
    Json meta = {{"CustomField1Title", "Title"}, {"CustomField1Value", "v1"}, {"SafeCustomField2ValueSensitive", "s2"}};
    const auto signature = [](const Json& m) {
        const DecryptedEntry e = entry({{"MetaInformation", m}});
        return OverviewFieldSignatures::customFields(&e);
    };
    const std::string base = signature(meta);
    EXPECT_EQ(base.substr(0, 2), "v1");
    EXPECT_EQ(std::count(base.begin(), base.end(), '\0'), 9);

    Json retitled = meta;
    retitled["CustomField1Title"] = "Other title";
    EXPECT_EQ(signature(retitled), base);

    Json sixth = meta;
    sixth["CustomFieldEntities"] = {{{"CustomFieldTitle", "Sixth"}, {"CustomFieldValue", "v6"}}};
    EXPECT_NE(signature(sixth), base);

    EXPECT_EQ(OverviewFieldSignatures::customFields(nullptr), "");
    const DecryptedEntry noMeta = entry(Json::object());
    EXPECT_EQ(OverviewFieldSignatures::customFields(&noMeta), "");
}

TEST(EquivalentUrlListModelTest, ChoosesTheElementByModeAndList) {
    using Shown = EquivalentUrlListModel::Shown;
    using Urls = std::optional<std::vector<std::string>>;
    struct Case {
        const char* label;
        bool edit;
        Urls urls;
        Shown shown;
        std::vector<std::string> listed;
    };
    const Case cases[] = {
        {"no list", false, std::nullopt, Shown::Nothing, {}},
        {"empty list", false, std::vector<std::string>{}, Shown::Nothing, {}},
        {"list",
         false,
         std::vector<std::string>{"a.example", "b.example"},
         Shown::ReadOnlyList,
         {"a.example", "b.example"}},
        {"editing no list", true, std::nullopt, Shown::Editor, {}},
        {"editing an empty list", true, std::vector<std::string>{}, Shown::Editor, {}},
        {"editing a list", true, std::vector<std::string>{"a.example"}, Shown::Editor, {"a.example"}},
    };
    for (const Case& c : cases) {
        const auto choice = EquivalentUrlListModel::choose(c.edit, c.urls);
        EXPECT_EQ(choice.shown, c.shown) << c.label;
        EXPECT_EQ(choice.urls, c.listed) << c.label;
    }
}

}  // namespace
}  // namespace korvane::helpers
