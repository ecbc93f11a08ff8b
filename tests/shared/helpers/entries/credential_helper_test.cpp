#include "shared/helpers/entries/credential_helper.h"

#include "support/async_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>

namespace korvane::helpers {
namespace {

using Json = nlohmann::json;
using test::waitForResult;

class FakeServices final : public CredentialHelperServices {
public:
    std::map<std::string, Json> summaries;  // the server's summaries with variables resolved
    std::optional<std::string> userId;
    Json privateTree;
    Json tree;
    std::vector<std::string> calls;

    QCoro::Task<std::optional<Json>> getResolvedPartialConnection(std::string id) override {
        calls.push_back("summary " + id);
        const auto found = summaries.find(id);
        co_return found == summaries.end() ? std::nullopt : std::optional<Json>(found->second);
    }
    QCoro::Task<std::optional<std::string>> currentSpaceUserId() override {
        calls.push_back("space");
        std::optional<std::string> id = userId;  // co_return of a member would move from it
        co_return id;
    }
    QCoro::Task<std::optional<Json>> getPrivateVaultTree(std::string id) override {
        calls.push_back("private " + id);
        std::optional<Json> copy = privateTree;
        co_return copy;
    }
    const Json* currentTree() const override { return tree.is_null() ? nullptr : &tree; }
};

struct CredentialHelperTest : ::testing::Test {
    FakeServices services;
    CredentialHelper helper{services};

    std::optional<ResolvedCredentials> resolve(Json summary) {
        return waitForResult(helper.resolveCredentials(std::move(summary)));
    }
};

Json folder(const std::string& id, const std::string& name, Json extra = Json::object()) {
    Json node = {{"id", id}, {"name", name}, {"isVirtual", false}};
    node.update(extra);
    return node;
}

TEST_F(CredentialHelperTest, OwnAndLinkedCredentials) {
    auto own =
        resolve({{"id", "e1"}, {"resolvedCredentialConnectionId", CredentialHelper::noneSource}, {"userName", "u"}});
    ASSERT_TRUE(own);
    EXPECT_EQ(own->password, "");
    EXPECT_EQ(own->userName, "u");
    EXPECT_EQ(own->connectionID, "e1");
    EXPECT_FALSE(own->isSealed);

    services.summaries["cred"] = {{"id", "cred"}, {"userName", "admin"}, {"password", "pw"}, {"sealState", 1}};
    auto linked = resolve({{"id", "e2"}, {"resolvedCredentialConnectionId", "cred"}});
    ASSERT_TRUE(linked);
    EXPECT_EQ(linked->connectionID, "cred");
    EXPECT_EQ(linked->password, "pw");
    EXPECT_TRUE(linked->isSealed);

    EXPECT_FALSE(resolve({{"id", "e3"}, {"resolvedCredentialConnectionId", "9F3C3BCF-068A-4927-B996-CA52154CAE3B"}}));
    EXPECT_FALSE(resolve({{"id", "e4"}, {"resolvedCredentialConnectionId", "missing"}}));
    // A source equal to its own id with no data map: none.
    EXPECT_FALSE(resolve({{"id", "e5"}, {"resolvedCredentialConnectionId", "e5"}}));
    EXPECT_FALSE(waitForResult(helper.resolveCredentials(std::nullopt)));
}

TEST_F(CredentialHelperTest, InheritedCredentialsComeFromTheTopmostQualifyingFolder) {
    services.tree = folder(
        "root", "Root",
        {{"partialConnections",
          {folder("dup", "B", {{"password", "early"}}),
           folder("a", "A", {{"isVirtual", true}, {"password", "virtual"}}), folder("b", "B", {{"password", "late"}}),
           folder("c", "C", {{"resolvedCredentialConnectionId", "x"}})}}});
    services.summaries["dup"] = folder("dup", "B", {{"password", "early"}, {"resolvedCredentialConnectionId", ""}});
    services.summaries["c"] = folder("c", "C", {{"password", "from c"}, {"resolvedCredentialConnectionId", ""}});

    const Json entry = {{"id", "e"},
                        {"group", "A\\B\\C"},
                        {"resolvedCredentialConnectionId", "e"},
                        {"data", {{"credentialConnectionId", CredentialHelper::inheritedSource}}}};
    // The name B matches the earlier node of that name; the virtual A is skipped.
    const auto chain = helper.findParentChain(entry);
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain[1]["id"], "dup");
    auto inherited = resolve(entry);
    ASSERT_TRUE(inherited);
    EXPECT_EQ(inherited->password, "early");
    EXPECT_EQ(inherited->connectionID, "dup");

    EXPECT_TRUE(helper.findParentChain(Json{{"group", "\\\\"}}).empty());
    EXPECT_FALSE(CredentialHelper::getPartialByCredentialSource({}));
}

TEST_F(CredentialHelperTest, AnInheritedLoopEnds) {
    // Two folders whose resolved summaries inherit from each other.
    services.tree = folder(
        "root", "Root",
        {{"partialConnections", {folder("f1", "F1", {{"password", "x"}}), folder("f2", "F2", {{"password", "y"}})}}});
    services.summaries["f1"] =
        folder("f1", "F1", {{"group", "F2"}, {"resolvedCredentialConnectionId", CredentialHelper::inheritedSource}});
    services.summaries["f2"] =
        folder("f2", "F2", {{"group", "F1"}, {"resolvedCredentialConnectionId", CredentialHelper::inheritedSource}});
    const auto result =
        resolve({{"id", "e"}, {"group", "F1"}, {"resolvedCredentialConnectionId", CredentialHelper::inheritedSource}});
    EXPECT_FALSE(result);
    EXPECT_LE(services.calls.size(), 3u);
}

TEST_F(CredentialHelperTest, PrivateVaultSearch) {
    const Json entry = {{"id", "e"},
                        {"resolvedCredentialConnectionId", CredentialHelper::privateVaultSearchSource},
                        {"data", {{"privateVaultSearchString", "Mine"}}}};
    // No user id: none without a server call.
    EXPECT_FALSE(resolve(entry));
    EXPECT_EQ(services.calls, (std::vector<std::string>{"space"}));

    services.calls.clear();
    services.userId = "user-1";
    services.privateTree = folder("p", "Private", {{"partialConnections", {folder("m", "Mine")}}});
    services.summaries["m"] = {{"id", "m"}, {"userName", "me"}};
    const auto found = resolve(entry);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->userName, "me");
    EXPECT_FALSE(found->connectionID);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"space", "private user-1", "summary m"}));
}

}  // namespace
}  // namespace korvane::helpers
