#include "shared/services/secure_storage/token_storage_helper.h"

#include "runtime/clock.h"
#include "runtime/error_sink.h"
#include "shared/services/secure_storage/secure_store.h"

#include "support/async_support.h"
#include "support/secret_canary.h"
#include "support/test_environment.h"

#include <QByteArray>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace korvane {
namespace {

using nlohmann::json;
using test::waitForResult;
using testing::ElementsAre;
using testing::IsEmpty;

// Collects what goes to the error sink (the log file in the application).
class ErrorSinkCapture {
public:
    ErrorSinkCapture() {
        setErrorSink([this](std::string_view message) {
            const std::lock_guard lock(mutex);
            captured.emplace_back(message);
        });
    }
    ~ErrorSinkCapture() { setErrorSink({}); }
    ErrorSinkCapture(const ErrorSinkCapture&) = delete;
    ErrorSinkCapture& operator=(const ErrorSinkCapture&) = delete;

    std::vector<std::string> messages() const {
        const std::lock_guard lock(mutex);
        return captured;
    }

private:
    mutable std::mutex mutex;
    std::vector<std::string> captured;
};

std::string base64Url(const std::string& text) {
    return QByteArray::fromStdString(text)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
        .toStdString();
}

std::string jwtWithPayload(const std::string& payload) {
    return base64Url(R"({"alg":"HS256","typ":"JWT"})") + "." + base64Url(payload) + ".c2lnbmF0dXJl";
}

// 2026-01-01T00:00:00Z, FakeClock's default start.
constexpr std::int64_t kNow = 1767225600;

class TokenStorageHelperTest : public testing::Test {
protected:
    std::shared_ptr<InMemorySecureStore> memory = std::make_shared<InMemorySecureStore>();
    FakeClock clock;
    TokenStorageHelper helper{TessarySecureStorage(memory), clock};
    ErrorSinkCapture errors;
};

TEST_F(TokenStorageHelperTest, TokenMapRoundTripsAsCompactJsonKeepingUnknownMembers) {
    const json tokens = {{"accessToken", "a"}, {"refreshToken", "r"}, {"idToken", nullptr}, {"custom", {{"x", 1}}}};
    waitForResult(helper.saveTokens("space-1", tokens));

    EXPECT_EQ(memory->item("space-1"), R"({"accessToken":"a","custom":{"x":1},"idToken":null,"refreshToken":"r"})");
    EXPECT_EQ(waitForResult(helper.getTokens("space-1")), tokens);
    EXPECT_THAT(errors.messages(), IsEmpty());
}

TEST_F(TokenStorageHelperTest, SaveReplacesTheWholeMap) {
    waitForResult(helper.saveTokens("space-1", json{{"accessToken", "a"}, {"refreshToken", "r"}}));
    waitForResult(helper.saveTokens("space-1", json{{"accessToken", "b"}}));
    EXPECT_EQ(waitForResult(helper.getTokens("space-1")), (json{{"accessToken", "b"}}));
}

TEST_F(TokenStorageHelperTest, NeverWrittenKeyReadsAsNothingWithoutLogging) {
    EXPECT_EQ(waitForResult(helper.getTokens("korvane_account.7")), std::nullopt);
    EXPECT_EQ(waitForResult(helper.getPreAuthTokens("z-1")), std::nullopt);
    EXPECT_THAT(errors.messages(), IsEmpty());
}

TEST_F(TokenStorageHelperTest, StoredValueThatIsNoJsonObjectReadsAsNothingAndIsLogged) {
    for (const std::string stored : {"plain text", "[1,2]", "42", "", "\"quoted\""}) {
        SCOPED_TRACE(stored);
        ErrorSinkCapture local;
        memory->setItem("space-1", stored);
        EXPECT_EQ(waitForResult(helper.getTokens("space-1")), std::nullopt);
        EXPECT_THAT(local.messages(), ElementsAre("TokenStorageHelper.getTokens - Error reading tokens for space-1: "
                                                  "stored value is not a JSON object"));
    }
}

TEST_F(TokenStorageHelperTest, UnreadableItemReadsAsNothingWithoutLogEntry) {
    memory->setItem("space-1", R"({"accessToken":"a"})");
    memory->setFailReads(true);
    EXPECT_EQ(waitForResult(helper.getTokens("space-1")), std::nullopt);
    EXPECT_THAT(errors.messages(), IsEmpty());
}

TEST_F(TokenStorageHelperTest, FailedSaveIsLoggedAndReachesTheCaller) {
    memory->setFailWrites(true);
    EXPECT_THROW(waitForResult(helper.saveTokens("space-1", json{{"accessToken", "a"}})), SecureStoreError);
    EXPECT_THROW(waitForResult(helper.saveCompanyKey("space-1", "S2V5")), SecureStoreError);
    EXPECT_THAT(errors.messages(),
                ElementsAre("TokenStorageHelper.saveTokens - Error saving tokens for space-1: simulated write failure",
                            "TokenStorageHelper.saveCompanyKey - Error saving company key for space-1: "
                            "simulated write failure"));
}

TEST_F(TokenStorageHelperTest, CompanyKeyIsStoredAsBareText) {
    waitForResult(helper.saveCompanyKey("space-1", "S2V5IG1hdGVyaWFs"));
    EXPECT_EQ(memory->item("company-key-space-1"), "S2V5IG1hdGVyaWFs");
    EXPECT_EQ(memory->size(), 1u);
}

TEST_F(TokenStorageHelperTest, DeleteRemovesTheMapAndNeverFails) {
    waitForResult(helper.saveTokens("space-1", json{{"accessToken", "a"}}));
    waitForResult(helper.deleteTokens("space-1"));
    EXPECT_FALSE(memory->contains("space-1"));

    memory->setItem("space-1", "{}");
    memory->setFailRemoves(true);
    EXPECT_NO_THROW(waitForResult(helper.deleteTokens("space-1")));
    EXPECT_NO_THROW(waitForResult(helper.deletePreAuthTokens("z-1")));
}

TEST_F(TokenStorageHelperTest, PreAuthTokensLiveUnderTheirOwnKey) {
    const json tokens = {{"accessToken", "a"}, {"expiresAt", "2026-01-01T01:00:00.000Z"}, {"preferredUsername", "u"}};
    waitForResult(helper.savePreAuthTokens("z-1", tokens));
    EXPECT_TRUE(memory->contains("zarvix-preauth-z-1"));
    EXPECT_FALSE(memory->contains("z-1"));
    EXPECT_EQ(waitForResult(helper.getPreAuthTokens("z-1")), tokens);

    waitForResult(helper.deletePreAuthTokens("z-1"));
    EXPECT_FALSE(memory->contains("zarvix-preauth-z-1"));
}

TEST_F(TokenStorageHelperTest, PreAuthFailuresAreLoggedWithTheSpaceIdAndNotRaised) {
    memory->setFailWrites(true);
    EXPECT_NO_THROW(waitForResult(helper.savePreAuthTokens("z-1", json{{"accessToken", "a"}})));
    memory->setItem("zarvix-preauth-z-1", "[]");
    EXPECT_EQ(waitForResult(helper.getPreAuthTokens("z-1")), std::nullopt);
    EXPECT_THAT(
        errors.messages(),
        ElementsAre("TokenStorageHelper.savePreAuthTokens - Error saving tokens for z-1: simulated write failure",
                    "TokenStorageHelper.getPreAuthTokens - Error reading tokens for z-1: "
                    "stored value is not a JSON object"));
}

// ---------------------------------------------------------------- JWT expiry

TEST_F(TokenStorageHelperTest, ExpiryIsTheExpClaimInUtc) {
    const auto expiry = TokenStorageHelper::getTokenExpiration(jwtWithPayload(R"({"sub":"x","exp":1767225600})"));
    ASSERT_TRUE(expiry.has_value());
    EXPECT_EQ(expiry->timeSpec(), Qt::UTC);
    EXPECT_EQ(expiry->toMSecsSinceEpoch(), 1767225600000);
    EXPECT_THAT(errors.messages(), IsEmpty());
}

TEST_F(TokenStorageHelperTest, TokensWithoutExpiryGiveNothingSilently) {
    for (const std::string& token :
         {std::string(), jwtWithPayload(R"({"sub":"x"})"), jwtWithPayload(R"({"exp":null})")}) {
        SCOPED_TRACE(token);
        EXPECT_EQ(TokenStorageHelper::getTokenExpiration(token), std::nullopt);
        EXPECT_TRUE(helper.isTokenExpired(token));
    }
    EXPECT_THAT(errors.messages(), IsEmpty());
}

TEST_F(TokenStorageHelperTest, MalformedTokensGiveNothingAndAreLogged) {
    const struct {
        const char* name;
        std::string token;
        std::string detail;
    } cases[] = {
        {"two parts", "a." + base64Url(R"({"exp":1})"), "Invalid token"},
        {"four parts", jwtWithPayload(R"({"exp":1})") + ".d", "Invalid token"},
        {"one part", "opaque-token", "Invalid token"},
        {"payload not base64url", "a.!!!.c", "Invalid payload"},
        {"payload an array", jwtWithPayload("[1]"), "Invalid payload"},
        {"payload not JSON", jwtWithPayload("{\"exp\":"), "Invalid payload (JSON error 101)"},
        {"payload not UTF-8", jwtWithPayload("{\"a\":\"\xff\"}"), "Invalid payload (JSON error 101)"},
        {"payload nested too deep",
         jwtWithPayload(R"({"exp":1767225600,"x":)" + std::string(512, '[') + std::string(512, ']') + "}"),
         "Invalid payload (JSON nested deeper than 512 levels)"},
        {"fractional exp", jwtWithPayload(R"({"exp":1767225600.5})"), "\"exp\" is not a whole number of seconds"},
        {"exp as text", jwtWithPayload(R"({"exp":"1767225600"})"), "\"exp\" is not a whole number of seconds"},
        {"exp past the date range", jwtWithPayload(R"({"exp":8640000000001})"), "\"exp\" is out of range"},
        {"exp beyond 64 bits", jwtWithPayload(R"({"exp":18446744073709551615})"), "\"exp\" is out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ErrorSinkCapture local;
        EXPECT_EQ(TokenStorageHelper::getTokenExpiration(c.token), std::nullopt);
        EXPECT_THAT(local.messages(),
                    ElementsAre("TokenStorageHelper.getTokenExpiration - Error parsing JWT token: " + c.detail));
        EXPECT_TRUE(helper.isTokenExpired(c.token));
    }
}

TEST_F(TokenStorageHelperTest, TokenWithLessThanThirtySecondsLeftCountsAsExpired) {
    const struct {
        std::int64_t secondsLeft;
        bool expired;
    } cases[] = {{3600, false}, {31, false}, {30, false}, {29, true}, {0, true}, {-3600, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.secondsLeft);
        const auto token = jwtWithPayload(R"({"exp":)" + std::to_string(kNow + c.secondsLeft) + "}");
        EXPECT_EQ(helper.isTokenExpired(token), c.expired);
    }
    clock.advance(std::chrono::seconds(1));
    EXPECT_TRUE(helper.isTokenExpired(jwtWithPayload(R"({"exp":)" + std::to_string(kNow + 30) + "}")));
}

// ---------------------------------------------------------------- secrets stay secret

TEST(TokenStorageSecretCanary, TokensNeverReachTheLogOrFiles) {
    const test::SecretCanary canary;
    const auto memory = std::make_shared<InMemorySecureStore>();
    const TokenStorageHelper helper{TessarySecureStorage(memory)};
    test::CapturedLog log;  // the default error sink writes to Qt's log

    const json tokens = {{"accessToken", canary.utf8()}, {"refreshToken", canary.utf8()}, {"idToken", canary.utf8()}};
    waitForResult(helper.saveTokens("space-1", tokens));
    EXPECT_EQ(waitForResult(helper.getTokens("space-1")), tokens);
    waitForResult(helper.savePreAuthTokens("z-1", tokens));
    waitForResult(helper.saveCompanyKey("space-1", canary.utf8()));

    // Every failure path that logs, with the secret at hand.
    memory->setItem("corrupt", canary.utf8());
    EXPECT_EQ(waitForResult(helper.getTokens("corrupt")), std::nullopt);
    memory->setItem("zarvix-preauth-corrupt", "[\"" + canary.utf8() + "\"]");
    EXPECT_EQ(waitForResult(helper.getPreAuthTokens("corrupt")), std::nullopt);
    memory->setItem("zarvix-preauth-corrupt", "{\"accessToken\":\"" + canary.utf8() + "\x01");
    EXPECT_EQ(waitForResult(helper.getPreAuthTokens("corrupt")), std::nullopt);
    memory->setFailWrites(true);
    EXPECT_THROW(waitForResult(helper.saveTokens("space-2", tokens)), SecureStoreError);
    EXPECT_THROW(waitForResult(helper.saveCompanyKey("space-2", canary.utf8())), SecureStoreError);
    waitForResult(helper.savePreAuthTokens("z-2", tokens));
    memory->setFailReads(true);
    EXPECT_EQ(waitForResult(helper.getTokens("space-1")), std::nullopt);
    EXPECT_TRUE(helper.isTokenExpired(canary.utf8()));
    EXPECT_TRUE(helper.isTokenExpired(jwtWithPayload("{\"exp\":\"" + canary.utf8())));
    EXPECT_TRUE(helper.isTokenExpired(jwtWithPayload("{\"exp\":\"" + canary.utf8() + "\"}")));

    EXPECT_FALSE(log.lines().isEmpty()) << "the failure paths above should have logged";
    canary.expectAbsentFromLog(log);
    canary.expectAbsentFromFiles(test::currentTestHome());
}

}  // namespace
}  // namespace korvane
