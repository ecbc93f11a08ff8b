#include "shared/core/services/forbidden_password_service.h"

#include "schema/records/connection.h"
#include "shared/core/models/entry/decrypted_entry.h"
#include "support/async_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace korvane {
namespace {

using schema::ForbiddenPasswordVerificationMode;
constexpr int kInternalConnectionType = 163;

// A system-vault entry holding one forbidden-password list.
models::DecryptedEntry listEntry(nlohmann::json values, int mode, bool caseSensitive, const char* name = "List",
                                 const char* subType = "ForbiddenPasswordList") {
    nlohmann::json content{
        {"ConnectionType", kInternalConnectionType},
        {"ConnectionSubType", subType},
        {"Internal",
         {{"ForbiddenPasswordSection",
           {{"IsCaseSensitive", caseSensitive}, {"Name", name}, {"Values", values}, {"VerificationMode", mode}}}}}};
    models::DecryptedEntry entry;
    entry.connection = schema::Connection::fromJson(content);
    return entry;
}

class FakeVaultEntries final : public VaultEntriesSource {
public:
    QCoro::Task<std::vector<models::DecryptedEntry>> getAll(std::string vaultId,
                                                            std::optional<std::string> businessApplicationId) override {
        requests.emplace_back(vaultId, businessApplicationId);
        if (fail) {
            throw std::runtime_error("offline");
        }
        std::vector<models::DecryptedEntry> copy;
        for (const auto& entry : entries) {
            copy.push_back(entry.clone());
        }
        co_return copy;
    }

    std::vector<models::DecryptedEntry> entries;
    std::vector<std::pair<std::string, std::optional<std::string>>> requests;
    bool fail = false;
};

TEST(ForbiddenPasswordService, MatchingOneValue) {
    struct Case {
        const char* password;
        const char* value;
        ForbiddenPasswordVerificationMode mode;
        bool caseSensitive;
        bool matches;
    };
    constexpr auto Contains = ForbiddenPasswordVerificationMode::Contains;
    constexpr auto Equals = ForbiddenPasswordVerificationMode::Equals;
    const std::vector<Case> cases{
        {"MySpring2024!", "spring", Contains, false, true},
        {"MySpring2024!", "spring", Contains, true, false},
        {"MySpring2024!", "Spring", Contains, true, true},
        {"winter", " Winter ", Equals, false, true},
        {" winter ", " Winter ", Equals, false, false},  // the password is not trimmed
        {"winter2", "winter", Equals, false, false},
        {"anything", "   ", Contains, false, false},
        {"   ", "   ", Equals, false, false},
        {"ÉTÉ-2024", "été", Contains, false, true},  // lower-casing beyond ASCII
    };
    for (const auto& c : cases) {
        ForbiddenPasswordSection section;
        section.verificationMode = c.mode;
        section.isCaseSensitive = c.caseSensitive;
        EXPECT_EQ(ForbiddenPasswordService::matches(c.password, c.value, section), c.matches)
            << c.password << " / '" << c.value << "'";
    }
}

TEST(ForbiddenPasswordService, LoadsListsFromTheSystemVault) {
    FakeVaultEntries entries;
    entries.entries.push_back(listEntry({"spring", "", nullptr, "summer"}, 0, false, "Seasons"));
    entries.entries.push_back(listEntry({"Spring"}, 1, true, "Exact"));
    // Neither contributes: another sub-type, a list without a non-empty value.
    entries.entries.push_back(listEntry({"autumn"}, 0, false, "Other", "Something"));
    entries.entries.push_back(listEntry({""}, 0, false, "Empty"));
    entries.entries.emplace_back();

    ForbiddenPasswordService service;
    test::waitForResult(service.ensureLoaded(entries, true, std::string("space-1")));
    ASSERT_EQ(entries.requests.size(), 1u);
    EXPECT_EQ(entries.requests[0].first, "00000000-0000-0000-0000-000000910ba1");
    EXPECT_EQ(entries.requests[0].second, "space-1");
    EXPECT_TRUE(service.isLoaded());
    ASSERT_EQ(service.sections().size(), 2u);
    EXPECT_EQ(service.sections()[0].name, "Seasons");
    EXPECT_EQ(service.sections()[0].values, (std::vector<std::string>{"spring", "summer"}));
    EXPECT_EQ(service.sections()[1].verificationMode, ForbiddenPasswordVerificationMode::Equals);
    EXPECT_TRUE(service.sections()[1].isCaseSensitive);

    // Both lists report their hit, in list order.
    EXPECT_EQ(service.getForbiddenMatches("Spring"),
              (std::vector<ForbiddenPasswordMatch>{{"spring", ForbiddenPasswordVerificationMode::Contains},
                                                   {"Spring", ForbiddenPasswordVerificationMode::Equals}}));
    EXPECT_TRUE(service.isForbidden("mysummer"));
    EXPECT_FALSE(service.isForbidden("autumn"));
    EXPECT_FALSE(service.isForbidden(""));
    EXPECT_FALSE(service.isForbidden(std::nullopt));

    // Loaded: no second read unless forced.
    test::waitForResult(service.ensureLoaded(entries, true));
    EXPECT_EQ(entries.requests.size(), 1u);
    entries.entries.clear();
    test::waitForResult(service.ensureLoaded(entries, true, std::nullopt, true));
    EXPECT_EQ(entries.requests.size(), 2u);
    EXPECT_FALSE(service.isLoaded());
    EXPECT_FALSE(service.isForbidden("spring"));
}

TEST(ForbiddenPasswordService, ChecksNotApplyingEmptyTheLists) {
    FakeVaultEntries entries;
    entries.entries.push_back(listEntry({"spring"}, 0, false));
    ForbiddenPasswordService service;
    test::waitForResult(service.ensureLoaded(entries, true));
    ASSERT_TRUE(service.isForbidden("spring"));

    test::waitForResult(service.ensureLoaded(entries, false));
    EXPECT_FALSE(service.isLoaded());
    EXPECT_TRUE(service.sections().empty());
    EXPECT_FALSE(service.isForbidden("spring"));
    EXPECT_EQ(entries.requests.size(), 1u);
}

TEST(ForbiddenPasswordService, FailedRefreshKeepsThePreviousLists) {
    FakeVaultEntries entries;
    entries.entries.push_back(listEntry({"spring"}, 0, false));
    ForbiddenPasswordService service;
    test::waitForResult(service.refresh(entries, std::nullopt));
    entries.fail = true;
    EXPECT_THROW(test::waitForResult(service.ensureLoaded(entries, true, std::nullopt, true)), std::runtime_error);
    EXPECT_TRUE(service.isLoaded());
    EXPECT_TRUE(service.isForbidden("spring"));
}

}  // namespace
}  // namespace korvane
