#include "shared/core/models/generated/resolved_models/resolved_record.h"

#include "runtime/bounded_json.h"
#include "schema/enums/connection_type.h"
#include "schema/records.h"
#include "shared/core/models/helpers/fake_resolver_entry.h"
#include "shared/core/models/schema/model_helper.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace korvane::schema {
namespace {

using test::FakeEntry;
using test::FakeEntryList;

static_assert(std::is_base_of_v<RDPConnection, ResolvedRDPConnection>);
static_assert(std::is_base_of_v<CredentialsConnection, ResolvedCredentialsConnection>);
static_assert(std::is_base_of_v<Connection, ResolvedConnection>);
static_assert(std::is_same_v<ResolvedZARVIXPamDashboardConnection, Resolved<ZARVIXPamDashboardConnection>>);

constexpr const char* variable = "$HOST$";
constexpr const char* host = "srv01";

// An RDP entry whose "$HOST$" is srv01.
const FakeEntry& rdpEntry(FakeEntryList& list) {
    Connection record;
    record.setConnectionType(ConnectionType::RDPConfigured);
    record.setUrl("srv01:3390");
    return list.add("entry").withName("Entry").withRecord(std::move(record));
}

bool carried(const MemberInfo& member) {
    return (member.flags & resolvedMember) != 0;
}

// Every record class a resolved entry record can hold, from the tables.
std::vector<const RecordInfo*> reachableRecords() {
    std::vector<const RecordInfo*> found{&Connection::staticInfo()};
    for (std::size_t i = 0; i < found.size(); ++i) {
        for (std::size_t m = 0; m < found[i]->memberCount; ++m) {
            const RecordInfo* nested = found[i]->members[m].record;
            if (nested && std::find(found.begin(), found.end(), nested) == found.end()) {
                found.push_back(nested);
            }
        }
    }
    return found;
}

// A record of class `info` with every text, flag, number, list of texts and
// (to `depth`) sub-record and list of records filled; texts hold "$HOST$",
// lists of records one filled element and a null one.
OrderedJson filled(const RecordInfo& info, int depth) {
    OrderedJson out = OrderedJson::object();
    for (std::size_t i = 0; i < info.memberCount; ++i) {
        const MemberInfo& member = info.members[i];
        const std::string key(member.key);
        switch (member.kind) {
            case MemberKind::Text:
                out[key] = variable;
                break;
            case MemberKind::Boolean:
                out[key] = true;
                break;
            case MemberKind::Integer:
                out[key] = 7;
                break;
            case MemberKind::Real:
                out[key] = 1.5;
                break;
            case MemberKind::TextList:
                out[key] = OrderedJson::array({variable});
                break;
            case MemberKind::Record:
                if (depth > 0) {
                    out[key] = filled(*member.record, depth - 1);
                }
                break;
            case MemberKind::RecordList:
                if (depth > 0) {
                    out[key] = OrderedJson::array({filled(*member.record, depth - 1), nullptr});
                }
                break;
            default:
                break;
        }
    }
    return out;
}

// Whether the twin of filled(info, depth) holds something when its owner
// tests it: a carried text, or a carried sub-record or list that was filled.
bool keptWhenFilled(const RecordInfo& info, int depth) {
    for (std::size_t n = 0; n < info.memberCount; ++n) {
        const MemberInfo& member = info.members[n];
        if (carried(member) && (member.kind == MemberKind::Text || depth > 0)) {
            return true;
        }
    }
    return false;
}

// Checks the JSON of a twin of class `info` made from filled(info, depth).
void expectTwin(const RecordInfo& info, const OrderedJson& twin, int depth, const std::string& path) {
    const bool constructorOnly = &info == &Connection::staticInfo() && path != "Connection";
    for (std::size_t i = 0; i < info.memberCount; ++i) {
        const MemberInfo& member = info.members[i];
        const std::string key(member.key);
        const std::string where = path + "." + key;
        const OrderedJson& value = twin.at(key);
        if (!carried(member)) {
            EXPECT_TRUE(value.is_null()) << where << " is not carried but holds " << json::dump(value);
            continue;
        }
        switch (member.kind) {
            case MemberKind::Text:
                EXPECT_EQ(value, constructorOnly ? variable : host) << where;
                break;
            case MemberKind::Record:
                if (depth == 0 || value.is_null()) {
                    // Only a twin that holds nothing is dropped.
                    EXPECT_TRUE(depth == 0 || constructorOnly || !keptWhenFilled(*member.record, depth - 1))
                        << where << " was dropped";
                    EXPECT_TRUE(depth > 0 || value.is_null()) << where;
                } else if (!constructorOnly) {
                    expectTwin(*member.record, value, depth - 1, where);
                }
                break;
            case MemberKind::RecordList:
                if (depth == 0) {
                    EXPECT_TRUE(value.is_null()) << where;
                } else if (!constructorOnly) {
                    ASSERT_EQ(value.size(), 2u) << where;
                    expectTwin(*member.record, value[0], depth - 1, where + "[0]");
                    for (const auto& [nestedKey, nestedValue] : value[1].items()) {
                        EXPECT_TRUE(nestedValue.is_null()) << where << "[1]." << nestedKey;
                    }
                }
                break;
            default:
                ADD_FAILURE() << where << " is carried but is neither a text, a sub-record nor a list of records";
        }
    }
}

TEST(ResolvedRecordTest, EveryCarriedTextOfEveryRecordIsResolved) {
    FakeEntryList list;
    const FakeEntry& entry = rdpEntry(list);
    const std::vector<const RecordInfo*> records = reachableRecords();
    EXPECT_GE(records.size(), 200u);
    for (const RecordInfo* info : records) {
        SCOPED_TRACE(std::string(info->name));
        std::unique_ptr<Record> source = info->make();
        readRecordJson(*source, filled(*info, 2));
        const std::string before = source->toJsonText();
        const std::unique_ptr<Record> made = ResolvedRecordBuilder::twin(*info, source.get(), &entry);
        ASSERT_EQ(&made->schemaInfo(), info);
        expectTwin(*info, made->toJson(), 2, info == &Connection::staticInfo() ? "Connection" : "twin");
        EXPECT_EQ(source->toJsonText(), before) << "the source changed";
    }
}

TEST(ResolvedRecordTest, EntryRecordKeepsOnlyWhatItCarries) {
    FakeEntryList list;
    FakeEntry& entry = list.add("entry").withRecord(R"({
        "ID": "0b9f", "ParentID": "f00d", "ConnectionType": 1, "Name": "$HOST$ desktop", "Url": "srv01:3390",
        "Description": "", "Group": "Servers",
        "Stats": {"CreationCount": 3}, "Customer": {}, "Agent": {}, "VPNMac": {"Name": "v"},
        "ProxyTunnelMac": {"Host": "p"},
        "Credentials": {"PromptForPassword": true, "CredentialType": 0},
        "RDP": {"UserName": "$DOMAIN$\\admin", "Domain": "CORP"},
        "Web": {"EquivalentUrlItems": []},
        "Terminal": {"Host": ""}
    })");
    const Connection& raw = *entry.raw;
    const ResolvedConnection resolved = ResolvedConnection::resolve(raw, &entry);
    const OrderedJson json = resolved.toJson();
    for (const char* key : {"ID", "ParentID", "ConnectionType", "Stats", "Customer", "Agent", "VPNMac",
                            "ProxyTunnelMac", "Credentials", "Description", "Terminal"}) {
        EXPECT_TRUE(json.at(key).is_null()) << key;
    }
    EXPECT_EQ(json.at("Name"), "srv01 desktop");
    EXPECT_EQ(json.at("Group"), "Servers");
    EXPECT_EQ(json.at("RDP").at("UserName"), "CORP\\admin");
    EXPECT_EQ(json.at("RDP").at("Domain"), "CORP");
    EXPECT_EQ(json.at("Web").at("EquivalentUrlItems"), OrderedJson::array());
    EXPECT_EQ(resolved.resolvedEntry(), nullptr);
    // The raw record keeps everything.
    EXPECT_EQ(raw.id(), "0b9f");
    EXPECT_EQ(raw.connectionType(), ConnectionType::RDPConfigured);
    EXPECT_TRUE(raw.stats());
}

// Records whose twins leave out texts, inherited members or whole sub-records.
struct TwinCase {
    const char* name;
    const char* raw;                                            // the entry record
    std::vector<std::pair<const char*, OrderedJson>> expected;  // JSON pointer, value
};

class TwinTableTest : public testing::TestWithParam<TwinCase> {};

TEST_P(TwinTableTest, Resolves) {
    FakeEntryList list;
    const FakeEntry& entry = rdpEntry(list);
    const OrderedJson json = ResolvedConnection::resolve(Connection::fromJsonText(GetParam().raw), &entry).toJson();
    for (const auto& [pointer, value] : GetParam().expected) {
        EXPECT_EQ(json.value(OrderedJson::json_pointer(pointer), OrderedJson()), value) << pointer;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TwinTableTest,
    testing::Values(
        TwinCase{"MacTerminalCarriesOnlyItsSearchString",
                 R"({"TerminalMac": {"Host": "h", "Password": "p"},
                     "TerminalMobile": {"LogPathAndroid": "$HOST$", "Host": "h"}})",
                 {{"/TerminalMac", nullptr},
                  {"/TerminalMobile/LogPathAndroid", "srv01"},
                  {"/TerminalMobile/Host", nullptr}}},
        TwinCase{"CitrixLeavesOutInheritedWebMembers",
                 R"({"Citrix": {"UserName": "u", "Domain": "d", "Host": "$HOST$"}})",
                 {{"/Citrix/Host", "srv01"}, {"/Citrix/UserName", nullptr}, {"/Citrix/Domain", nullptr}}},
        TwinCase{
            "LinkIdentifiersAreLeftOut",
            R"({"AzureBastion": {"CredentialConnectionID": "c"}, "RunAsConnection": {"CredentialConnectionID": "c"},
                     "Tools": {"CredentialConnectionID": "c", "CredentialRepositoryID": "$HOST$"},
                     "DataEntry": {"CredentialConnectionID": "c", "SendKeyCredentialConnectionID": "s"}})",
            {{"/AzureBastion", nullptr},
             {"/RunAsConnection", nullptr},
             {"/Tools/CredentialConnectionID", nullptr},
             {"/Tools/CredentialRepositoryID", "srv01"},
             {"/DataEntry/CredentialConnectionID", nullptr},
             {"/DataEntry/SendKeyCredentialConnectionID", "s"}}},
        TwinCase{"PamSubRecordsWithoutTextsAreDropped",
                 R"({"PAM": {"Username": "$HOST$", "Permissions": {"CanApproveCheckoutRequest": true},
                             "Heartbeat": {}, "Status": 1,
                             "Checkouts": [{"Reason": "r", "ID": "i"}],
                             "CheckoutPolicy": {"Policy": {"Name": "", "IsDefault": true}}}})",
                 {{"/PAM/Username", "srv01"},
                  {"/PAM/Permissions", nullptr},
                  {"/PAM/Heartbeat", nullptr},
                  {"/PAM/Status", nullptr},
                  {"/PAM/Checkouts/0/Reason", "r"},
                  {"/PAM/Checkouts/0/ID", nullptr},
                  // Kept: its policy was present when it was tested; the
                  // policy's own twin holds nothing and is dropped afterwards.
                  {"/PAM/CheckoutPolicy",
                   OrderedJson{{"Policy", nullptr}, {"PolicyID", nullptr}, {"PolicyMode", nullptr}}}}},
        TwinCase{"ListsOfEmptyTwinsKeepTheirLength",
                 R"({"Root": {"Permissions": [{"Right": 1}, {"Right": 2}], "Variables": [{"Value": "$HOST$"}]},
                     "Events": {"BeforeConnectionPortKnocks": [{"Port": 1}]}})",
                 {{"/Root/Permissions/1/Right", nullptr},
                  {"/Root/Variables/0/Value", "srv01"},
                  {"/Events/BeforeConnectionPortKnocks/0/Port", nullptr}}},
        TwinCase{"CustomFieldsLoseTheirSensitiveForms",
                 R"({"MetaInformation": {"CustomField1Value": "$HOST$", "CustomField1ValueSensitive": "s",
                     "CustomField1Hidden": true,
                     "CustomFieldEntities": [{"CustomFieldValueSensitive": "$HOST$", "CustomFieldHidden": true}]}})",
                 {{"/MetaInformation/CustomField1Value", "srv01"},
                  {"/MetaInformation/CustomField1ValueSensitive", nullptr},
                  {"/MetaInformation/CustomField1Hidden", nullptr},
                  {"/MetaInformation/CustomFieldEntities/0/CustomFieldValueSensitive", "srv01"},
                  {"/MetaInformation/CustomFieldEntities/0/CustomFieldHidden", nullptr}}},
        TwinCase{"MetaWithOnlyFlagsAndLinksIsDropped",
                 R"({"MetaInformation": {"IsVirtualMachine": true, "ContactLinkID": "x"}})",
                 {{"/MetaInformation", nullptr}}}),
    [](const testing::TestParamInfo<TwinCase>& param) { return std::string(param.param.name); });

TEST(ResolvedRecordTest, WithoutEntryTextsAndSubRecordsAreNullAndListsStayAsStored) {
    Connection raw = Connection::fromJsonText(R"({
        "Name": "$HOST$", "RDP": {"UserName": "u"},
        "Children": [{"Name": "$HOST$", "ID": "c1"}]
    })");
    const OrderedJson json = ResolvedConnection::resolve(raw, nullptr).toJson();
    EXPECT_TRUE(json.at("Name").is_null());
    EXPECT_TRUE(json.at("RDP").is_null());
    ASSERT_EQ(json.at("Children").size(), 1u);
    EXPECT_EQ(json.at("Children")[0].at("ID"), "c1");
}

TEST(ResolvedRecordTest, NestedEntryRecordsKeepTheirVariables) {
    FakeEntryList list;
    const FakeEntry& entry = rdpEntry(list);
    Connection folder = Connection::fromJsonText(R"({
        "Name": "$HOST$", "Children": [{"Name": "$HOST$ a", "ID": "1"}, {"Name": "b"}, null]
    })");
    const ResolvedConnection resolved = ResolvedConnection::resolve(folder, &entry);
    const auto children = resolved.children();
    ASSERT_TRUE(children);
    ASSERT_EQ(children->size(), 3u);
    for (std::size_t i = 0; i < children->size(); ++i) {
        const auto* child = dynamic_cast<const ResolvedConnection*>((*children)[i]);
        ASSERT_NE(child, nullptr) << i;
        EXPECT_EQ(child->resolvedEntry(), nullptr);
    }
    EXPECT_EQ((*children)[0]->name(), "$HOST$ a");
    EXPECT_EQ((*children)[0]->id(), std::nullopt);
    EXPECT_EQ((*children)[2]->name(), std::nullopt);
    EXPECT_EQ(resolved.name(), host);
}

TEST(ResolvedRecordTest, SubRecordWithContentOnlyInItsOwnSubRecordIsKept) {
    FakeEntryList list;
    const FakeEntry& entry = rdpEntry(list);
    // The VPN copy is kept because its add-on is present when it is tested;
    // the add-on's own copy holds nothing and is dropped afterwards.
    Connection raw = Connection::fromJsonText(R"({"VPN": {"AddOn": {"Port": 4}}})");
    const OrderedJson json = ResolvedConnection::resolve(raw, &entry).toJson();
    ASSERT_TRUE(json.at("VPN").is_object());
    EXPECT_TRUE(json.at("VPN").at("AddOn").is_null());
}

TEST(ResolvedRecordTest, CopyAndAutoTypeReadTheRawRecord) {
    FakeEntryList list;
    const FakeEntry& entry = rdpEntry(list);
    Connection raw =
        Connection::fromJsonText(R"({"Credentials": {"Password": "pa$HOST$ss", "PasswordList": [{"Host": "h"}]}})");
    const ResolvedConnection resolved = ResolvedConnection::resolve(raw, &entry);
    const EntryRecords records(raw, &resolved);
    EXPECT_NE(dynamic_cast<const ResolvedCredentialsConnection*>(resolved.credentials()), nullptr);
    EXPECT_NE(dynamic_cast<const ResolvedPasswordListItem*>((*resolved.credentials()->passwordList())[0]), nullptr);
    EXPECT_EQ(records.forDisplay().credentials()->password(), "pasrv01ss");
    EXPECT_EQ(records.forLaunch().credentials()->password(), "pasrv01ss");
    EXPECT_EQ(records.forCopy().credentials()->password(), "pa$HOST$ss");
    EXPECT_EQ(records.forAutoType().credentials()->password(), "pa$HOST$ss");
    EXPECT_EQ(EntryRecords(raw, nullptr).forDisplay().credentials()->password(), "pa$HOST$ss");
}

TEST(ResolvedRecordTest, TwinsByName) {
    FakeEntryList list;
    const FakeEntry& entry = rdpEntry(list);
    RDPConnection source;
    source.setUserName("$HOST$\\me");
    source.setAfterLoginDelay(5);
    const ResolvedRDPConnection twin(&source, &entry);
    EXPECT_EQ(twin.userName(), "srv01\\me");
    EXPECT_FALSE(twin.isSet("afterLoginDelay"));
    const std::unique_ptr<Record> copy = twin.clone();
    EXPECT_NE(dynamic_cast<const ResolvedRDPConnection*>(copy.get()), nullptr);
    EXPECT_TRUE(ResolvedRecordBuilder::holdsNothing(ResolvedStatsConnection(nullptr, &entry)));
}

TEST(ModelHelperTest, SearchInPropertyOfAnyValue) {
    const OrderedJson number = 42;
    const OrderedJson accented = "Café Müller";
    const OrderedJson plain = "Cafe";
    const OrderedJson null;
    EXPECT_TRUE(ModelHelper::searchInProperty(&number, "4"));
    EXPECT_FALSE(ModelHelper::searchInProperty(&number, "5"));
    EXPECT_TRUE(ModelHelper::searchInProperty(&accented, "cafe muller"));
    EXPECT_TRUE(ModelHelper::searchInProperty(&accented, "CAFÉ"));
    EXPECT_FALSE(ModelHelper::searchInProperty(&plain, "café"));
    EXPECT_TRUE(ModelHelper::searchInProperty(&accented, ""));
    EXPECT_FALSE(ModelHelper::searchInProperty(&null, ""));
    EXPECT_FALSE(ModelHelper::searchInProperty(static_cast<const OrderedJson*>(nullptr), ""));
}

}  // namespace
}  // namespace korvane::schema
