#include "shared/helpers/login/cloud_company_key_helper.h"
#include "shared/helpers/login/cloud_login_params.h"
#include "shared/helpers/login/form_encoding.h"
#include "shared/helpers/login/jwt_claims.h"
#include "shared/helpers/login/login_hint_helper.h"

#include "shared/services/secure_storage/secure_store.h"
#include "support/async_support.h"
#include "support/log_reader.h"

#include <QByteArray>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane::test {
namespace {

using testing::HasSubstr;

std::string jwt(const nlohmann::json& claims) {
    const auto part = [](const std::string& text) {
        return QByteArray::fromStdString(text)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
            .toStdString();
    };
    return part(R"({"alg":"none"})") + "." + part(claims.dump()) + ".sig";
}

TEST(CloudLoginParamsTest, BuildWritesThePiecesInTheirOrder) {
    using Policy = CloudLoginParams::Policy;
    struct Case {
        const char* name;
        Policy policy;
        std::optional<std::string> hint;
        bool selectAccount;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"forced login with two factors",
         {.forcePromptLogin = true, .forceTwoFactorAuthentication = true},
         std::nullopt,
         false,
         "&prompt=login&acr_values=2&enforce_mfa_configuration=true&hide_register_link=true&public_key=PK"},
        {"forced login alone",
         {.forcePromptLogin = true},
         std::nullopt,
         true,
         "&prompt=login&acr_values=1&hide_register_link=true&public_key=PK"},
        {"blank hint asks to select", {}, "   ", true, "&prompt=select_account&hide_register_link=true&public_key=PK"},
        {"a hint suppresses the select prompt",
         {},
         " a@b.c",
         true,
         "&login_hint= a@b.c&hide_register_link=true&public_key=PK"},
        {"forced login keeps the hint",
         {.forcePromptLogin = true},
         "a@b.c",
         true,
         "&prompt=login&acr_values=1&login_hint=a@b.c&hide_register_link=true&public_key=PK"},
        {"encryption service",
         {.encryptionServiceUrl = "https://es.example"},
         std::nullopt,
         false,
         "&hide_register_link=true&public_key=PK&use_encryption_service=true"},
        {"empty encryption service",
         {.encryptionServiceUrl = ""},
         std::nullopt,
         false,
         "&hide_register_link=true&public_key=PK"},
        {"organisation with SSO",
         {.forceSSOLogin = true,
          .forceTwoFactorNumberMatching = true,
          .isLoginViaOrganizationEnabled = true,
          .organizationId = "org1"},
         std::nullopt,
         false,
         "&hide_register_link=true&public_key=PK&org_id=org1&skip_to_provider=true&prompt_number_matching=true"},
        {"organisation login off",
         {.forceSSOLogin = true, .organizationId = "org1"},
         std::nullopt,
         false,
         "&hide_register_link=true&public_key=PK"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CloudLoginParams::build(c.policy, "PK", c.hint, c.selectAccount), c.expected) << c.name;
    }
}

TEST(CloudLoginParamsTest, WithPromptLoginReplacesEveryPromptPiece) {
    EXPECT_EQ(CloudLoginParams::withPromptLogin(std::nullopt), "&prompt=login");
    EXPECT_EQ(CloudLoginParams::withPromptLogin("&prompt=select_account&login_hint=a@b.c&prompt_number_matching=true"),
              "&login_hint=a@b.c&prompt_number_matching=true&prompt=login");
    EXPECT_EQ(CloudLoginParams::withPromptLogin("prompt=create&x=1&prompt=login&prompt="),
              "prompt=create&x=1&prompt=login");
}

TEST(CloudCompanyKeyHelperTest, MarksMatchAcrossCaseSchemeAndTrailingSlashes) {
    CloudCompanyKeyHelper helper;
    helper.requirePromptLogin("HTTPS://Acme.PellixVault.com//");
    EXPECT_TRUE(helper.isPromptLoginRequired("acme.pellixvault.com"));
    EXPECT_TRUE(helper.isPromptLoginRequired("acme"));
    EXPECT_FALSE(helper.isPromptLoginRequired("other"));
    helper.requirePromptLogin("  ");
    EXPECT_FALSE(helper.isPromptLoginRequired(std::nullopt));

    EXPECT_EQ(helper.applyPendingPromptLogin("&public_key=k", "acme"), "&public_key=k&prompt=login");
    EXPECT_EQ(helper.applyPendingPromptLogin("&prompt=login&x=1", "acme"), "&prompt=login&x=1");
    EXPECT_EQ(helper.applyPendingPromptLogin("&public_key=k", "other"), "&public_key=k");
}

TEST(CloudCompanyKeyHelperTest, AnEncryptionServiceSignInWithPidUsesTheSignInKeyAndClearsTheMark) {
    CloudCompanyKeyHelper helper;
    helper.requirePromptLogin("acme");
    const auto key = waitForResult(helper.resolve({{"pid", "p"}}, "sign-in-private", "acme", true));
    EXPECT_EQ(key, "sign-in-private");
    EXPECT_FALSE(helper.isPromptLoginRequired("acme"));
}

TEST(CloudCompanyKeyHelperTest, WithoutAnEncryptionServiceAPidClaimDoesNotMakeTheSignInKeyTheCompanyKey) {
    CloudCompanyKeyHelper helper;
    const auto key = waitForResult(helper.resolve({{"pid", "p"}}, "sign-in-private", "acme", false));
    EXPECT_FALSE(key);
    EXPECT_TRUE(helper.isPromptLoginRequired("acme"));
}

TEST(FormEncodingTest, EncodesAndDecodesFormFields) {
    EXPECT_EQ(formEncode("a b+c@d~e.f_g-h/é"), "a+b%2Bc%40d~e.f_g-h%2F%C3%A9");
    EXPECT_EQ(formEncode({{"k 1", "v&1"}, {"k2", ""}}), "k+1=v%261&k2=");
    EXPECT_EQ(parseForm("a=1+2&b=%40%2B&a=3&&c&d=x=y&bad=%zz"),
              (std::vector<std::pair<std::string, std::string>>{
                  {"a", "3"}, {"b", "@+"}, {"c", ""}, {"d", "x=y"}, {"bad", "%zz"}}));
}

TEST(JwtClaimsTest, MalformedTokensRaise) {
    EXPECT_EQ(JwtClaims::decode(jwt({{"sub", "u"}}))["sub"], "u");
    for (const std::string& token : std::vector<std::string>{"", "a.b", "a.b.c.d", "a.!!.c", "a.bm90IGpzb24.c"}) {
        EXPECT_THROW(JwtClaims::decode(token), InvalidTokenError) << token;
    }
}

class LoginHintHelperTest : public testing::Test {
protected:
    LogScope logScope;
    std::shared_ptr<InMemorySecureStore> store = std::make_shared<InMemorySecureStore>();
    TokenStorageHelper storage{TessarySecureStorage(store)};
};

TEST_F(LoginHintHelperTest, TheStoredIdTokenGivesTheHintAndEveryProblemTheFallback) {
    struct Case {
        const char* name;
        std::optional<std::string> stored;
        std::string expected;
        bool logged;
    };
    const std::vector<Case> cases = {
        {"nothing stored", std::nullopt, "fallback", false},
        {"no id token", R"({"accessToken":"a"})", "fallback", false},
        {"preferred user name",
         nlohmann::json{{"idToken", jwt({{"preferred_username", "p@x"}, {"username", "u"}})}}.dump(), "p@x", false},
        {"user name when preferred is null",
         nlohmann::json{{"idToken", jwt({{"preferred_username", nullptr}, {"username", "u@x"}})}}.dump(), "u@x", false},
        {"empty claim", nlohmann::json{{"idToken", jwt({{"username", ""}})}}.dump(), "fallback", false},
        {"claim not a text", nlohmann::json{{"idToken", jwt({{"username", 5}})}}.dump(), "fallback", true},
        {"malformed token", R"({"idToken":"not-a-jwt"})", "fallback", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restartLog();
        if (c.stored) {
            store->setItem("space", *c.stored);
        }
        EXPECT_EQ(waitForResult(LoginHintHelper::resolve(storage, "space", "fallback")), c.expected);
        const bool logged = logText().find("LoginHintHelper - could not resolve the login hint: ") != std::string::npos;
        EXPECT_EQ(logged, c.logged);
    }
}

}  // namespace
}  // namespace korvane::test
