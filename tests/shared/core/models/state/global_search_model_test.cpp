#include "shared/core/models/state/global_search_model.h"

#include "shared/core/models/entry/decrypted_entry.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace korvane::models {
namespace {

using registry::LightApplication;
using Source = GlobalSearchEntitySource;

LightApplication space(std::string id) {
    LightApplication application;
    application.applicationId = std::move(id);
    application.applicationType = registry::LightApplicationType::PasswordPellix;
    return application;
}

business::Vault vault(std::string id) {
    business::Vault value;
    value.id = std::move(id);
    value.name = "V";
    return value;
}

nlohmann::json entry(std::string id, std::string tag) {
    return nlohmann::json{{"id", std::move(id)}, {"tag", std::move(tag)}};
}

std::shared_ptr<DecryptedEntry> decrypted(std::optional<std::string> id, std::string name) {
    auto value = std::make_shared<DecryptedEntry>();
    value->id = std::move(id);
    value->metadata.emplace();
    value->metadata->name = std::move(name);
    return value;
}

std::vector<std::string> tags(const GlobalSearchEntity& entity) {
    std::vector<std::string> out;
    for (const auto& e : entity.entries.value_or(std::vector<nlohmann::json>())) {
        out.push_back(e.value("id", "") + "=" + e.value("tag", ""));
    }
    return out;
}

std::vector<std::string> names(const GlobalSearchEntity& entity) {
    std::vector<std::string> out;
    for (const auto& e : entity.decryptedEntries.value_or(DecryptedEntryList())) {
        out.push_back(e ? e->metadata->name.value_or("") : "<null>");
    }
    return out;
}

TEST(GlobalSearchModelTest, AddingTwiceKeepsTheFirstEntityUntouched) {
    GlobalSearchModel model;
    model.addGlobalSearchEntity(vault("v"), {entry("1", "a")}, space("s"), std::nullopt);
    model.addGlobalSearchEntity(vault("v"), {}, space("s"), std::nullopt, Source::Remote);
    ASSERT_EQ(model.globalSearchEntities.size(), 1U);
    EXPECT_EQ(model.globalSearchEntities[0]->source, Source::Memory);
    EXPECT_EQ(model.globalSearchEntities[0]->compositeKey(), "s:v");
    EXPECT_EQ(tags(*model.globalSearchEntities[0]), (std::vector<std::string>{"1=a"}));

    model.addGlobalSearchEntity(std::nullopt, {}, space("s"), std::nullopt);
    EXPECT_EQ(model.globalSearchEntities.size(), 1U);
}

TEST(GlobalSearchModelTest, LightZarvixEntityNeverOverridesAndIsNotOverridden) {
    ZarvixVaultRecord zv{{{"idString", "z"}}};
    GlobalSearchModel first;
    first.addZarvixEntity(zv, {}, space("s"), std::nullopt);
    first.addZarvixEntityLight(zv, space("s"), std::nullopt);
    ASSERT_EQ(first.globalSearchEntities.size(), 1U);
    EXPECT_EQ(first.globalSearchEntities[0]->source, Source::Memory);
    EXPECT_EQ(first.globalSearchEntities[0]->compositeKey(), "s:z");

    GlobalSearchModel second;
    second.addZarvixEntityLight(zv, space("s"), std::nullopt);
    second.addZarvixEntity(zv, {}, space("s"), std::nullopt);
    ASSERT_EQ(second.globalSearchEntities.size(), 1U);
    EXPECT_EQ(second.globalSearchEntities[0]->source, Source::Remote);
}

TEST(GlobalSearchModelTest, EntriesMergeByIdKeepingOrderAndTakingTheGivenRecord) {
    GlobalSearchModel model;
    model.addEntriesToVaultIfNotExists("v", {entry("9", "x")});  // no entity: nothing
    EXPECT_TRUE(model.globalSearchEntities.empty());

    model.addGlobalSearchEntity(vault("v"), {entry("1", "old"), entry("2", "old")}, space("s"), std::nullopt);
    model.addEntriesToVaultIfNotExists("v", {entry("2", "new"), entry("3", "new")}, "s");
    EXPECT_EQ(tags(*model.globalSearchEntities[0]), (std::vector<std::string>{"1=old", "2=new", "3=new"}));

    // Without a space id the first entity of that vault id, in any space.
    model.addGlobalSearchEntity(vault("w"), {}, space("other"), std::nullopt);
    model.setGlobalSearchEntityEntriesToVault("w", {entry("7", "set")});
    EXPECT_EQ(tags(*model.globalSearchEntities[1]), (std::vector<std::string>{"7=set"}));
    // A wrong space id finds nothing.
    model.setGlobalSearchEntityEntriesToVault("w", {}, "s");
    EXPECT_EQ(tags(*model.globalSearchEntities[1]), (std::vector<std::string>{"7=set"}));
}

TEST(GlobalSearchModelTest, EnsureApplicationVaultsAddsSpaceOnlyEntitiesOnceAndKeepsThem) {
    GlobalSearchModel model;
    registry::BusinessApplication pellix;
    pellix.id = "p";
    pellix.name = "Pellix";
    pellix.email = "me@example.com";
    registry::ZarvixApplication zarvix;
    zarvix.id = "z";
    zarvix.fullName = "";
    zarvix.name = "login";

    std::map<std::string, std::vector<SpaceVault>> vaults;
    model.ensureApplicationVaults({pellix}, {zarvix}, vaults);
    model.ensureApplicationVaults({pellix}, {zarvix}, vaults);
    ASSERT_EQ(model.globalSearchEntities.size(), 2U);
    EXPECT_EQ(model.globalSearchEntities[0]->compositeKey(), "");
    EXPECT_EQ(model.globalSearchEntities[0]->application->value("connectedUserDisplay", ""), "me@example.com");
    EXPECT_EQ(model.globalSearchEntities[1]->application->value("connectedUserDisplay", ""), "login");

    vaults["p"] = {vault("v1"), ZarvixVaultRecord{{{"id", "ignored"}}}};
    model.ensureApplicationVaults({pellix}, {zarvix}, vaults);
    ASSERT_EQ(model.globalSearchEntities.size(), 3U);
    EXPECT_EQ(model.globalSearchEntities[2]->compositeKey(), "p:v1");

    model.removeEntitiesForApplication("z");
    EXPECT_EQ(model.globalSearchEntities.size(), 2U);
    auto unattached = std::make_shared<GlobalSearchEntity>();
    model.globalSearchEntities.push_back(unattached);
    model.removeEntitiesNotInApplications({});
    ASSERT_EQ(model.globalSearchEntities.size(), 1U);
    EXPECT_EQ(model.globalSearchEntities[0], unattached);
}

TEST(GlobalSearchModelTest, PopulateMergesPresentDecryptedEntriesById) {
    EntityList list;
    GlobalSearchModel::populateGlobalSearchEntity(list, vault("v"), {entry("1", "a")}, space("s"), std::nullopt,
                                                  DecryptedEntryList{decrypted("1", "one")});
    ASSERT_EQ(list.size(), 1U);
    EXPECT_EQ(list[0]->source, Source::Locale);
    GlobalSearchModel::populateGlobalSearchEntity(
        list, vault("v"), {entry("2", "b")}, space("s"), std::nullopt,
        DecryptedEntryList{nullptr, decrypted("1", "uno"), decrypted("2", "two")});
    ASSERT_EQ(list.size(), 1U);
    EXPECT_EQ(names(*list[0]), (std::vector<std::string>{"uno", "two"}));
    EXPECT_EQ(tags(*list[0]), (std::vector<std::string>{"1=a", "2=b"}));
}

TEST(GlobalSearchModelTest, MergeOrReplaceLetsOnlyRemoteReplaceNonRemote) {
    const auto entity = [](Source source, std::vector<std::shared_ptr<DecryptedEntry>> entries) {
        auto value = std::make_shared<GlobalSearchEntity>();
        value->vault = nlohmann::json(vault("v").toJson());
        value->application = nlohmann::json(space("s").toJson());
        value->source = source;
        value->decryptedEntries = std::move(entries);
        return value;
    };
    EntityList target{entity(Source::Locale, {decrypted("1", "local"), decrypted(std::nullopt, "noid")})};
    GlobalSearchModel::mergeOrReplaceGivenEntities(
        target, {entity(Source::Remote, {decrypted("1", "remote"), decrypted("2", "new")}),
                 std::make_shared<GlobalSearchEntity>()});
    ASSERT_EQ(target.size(), 1U);
    EXPECT_EQ(names(*target[0]), (std::vector<std::string>{"remote", "noid", "new"}));
    EXPECT_EQ(target[0]->source, Source::Locale);

    EntityList remote{entity(Source::Remote, {decrypted("1", "remote")})};
    GlobalSearchModel::mergeOrReplaceGivenEntities(
        remote, {entity(Source::Locale, {decrypted("1", "local"), decrypted("3", "x")})});
    EXPECT_EQ(names(*remote[0]), (std::vector<std::string>{"remote", "x"}));
}

TEST(GlobalSearchModelTest, LockWipesTheDecryptedEntriesOfTheIndexAndOfTheResultLists) {
    GlobalSearchModel model;
    const auto held = decrypted("1", "entry");
    held->connection.emplace();
    held->connection->setName("secret name");
    held->passwordKey = "key";
    model.addGlobalSearchEntity(vault("v"), {entry("1", "a")}, space("s"), std::nullopt);
    model.globalSearchEntities[0]->decryptedEntries = DecryptedEntryList{held, nullptr};
    auto results = std::make_shared<EntityList>();
    GlobalSearchModel::populateGlobalSearchEntity(*results, vault("v"), {}, space("s"), std::nullopt,
                                                  DecryptedEntryList{decrypted("2", "other")});
    model.setCurrentSearchResults(SearchResultsSurface::tray, results);

    model.wipeDecryptedEntries();
    EXPECT_FALSE(held->connection);
    EXPECT_FALSE(held->passwordKey);
    EXPECT_FALSE(model.globalSearchEntities[0]->decryptedEntries);
    EXPECT_EQ(tags(*model.globalSearchEntities[0]), (std::vector<std::string>{"1=a"}));
    EXPECT_FALSE((*results)[0]->decryptedEntries);
}

TEST(GlobalSearchModelTest, CurrentResultsFollowTheRegisteredLists) {
    GlobalSearchModel model;
    EXPECT_TRUE(model.currentSearchResults().empty());
    auto overlay = std::make_shared<EntityList>();
    model.setCurrentSearchResults(SearchResultsSurface::overlay, overlay);
    overlay->push_back(std::make_shared<GlobalSearchEntity>());
    EXPECT_EQ(model.currentSearchResults().size(), 1U);
    model.setCurrentSearchResults(SearchResultsSurface::overlay, std::make_shared<EntityList>());
    EXPECT_TRUE(model.currentSearchResults().empty());
}

TEST(GlobalSearchModelTest, BroadcastsArriveAfterTheDispatchingCallReturns) {
    GlobalSearchModel model;
    std::vector<std::string> heard;
    int changes = 0;
    QObject::connect(&model, &GlobalSearchModel::changed, [&changes] { ++changes; });
    auto reload = model.reloadGlobalSearchEntityStream.listen([&heard] { heard.push_back("reload"); });
    auto tray = model.trayStreamedResultsStream.listen([&heard](const std::string& text) { heard.push_back(text); });
    auto focus = model.focusSearchFieldStream.listen([&heard](bool force) { heard.push_back(force ? "focus" : "?"); });
    auto select = model.selectEntryStream.listen(
        [&heard](const std::shared_ptr<DecryptedEntry>& e) { heard.push_back(e ? *e->id : "none"); });

    model.dispatchReloadGlobalSearchEntity();
    model.dispatchTrayStreamedResults("chunk");
    model.dispatchFocusSearchField();
    model.dispatchSelectEntry(decrypted("e", "entry"));
    EXPECT_TRUE(heard.empty());

    // Attached after the dispatch: hears nothing of it.
    std::vector<std::string> late;
    auto lateReload = model.reloadGlobalSearchEntityStream.listen([&late] { late.push_back("reload"); });
    // Cancelled before delivery: hears nothing either.
    tray.cancel();

    QCoreApplication::processEvents();
    EXPECT_EQ(heard, (std::vector<std::string>{"reload", "focus", "e"}));
    EXPECT_TRUE(late.empty());
    EXPECT_EQ(changes, 0);
}

}  // namespace
}  // namespace korvane::models
