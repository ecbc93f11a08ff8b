// Runs against a real Secret Service: run_secret_service_test.sh starts a
// private D-Bus session with an unlocked GNOME Keyring for it.
#include "shared/services/secure_storage/secure_store.h"
#include "shared/services/secure_storage/token_storage_helper.h"

#include "support/async_support.h"
#include "support/secret_canary.h"

#include <QFileInfo>
#include <QString>

#include <glib.h>
#include <libsecret/secret.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace korvane {
namespace {

using test::waitForResult;
using namespace std::string_literals;

// A separate "application" attribute per test keeps the tests' items apart.
std::shared_ptr<SecureStore> storeFor(const char* testName) {
    return makeSecretServiceStore("korvane-test-"s + testName);
}

// Looks an item up directly, by the schema and attributes the store promises.
std::optional<std::string> lookupDirectly(const std::string& application, const std::string& key) {
    SecretSchema schema{};
    schema.name = kSecretServiceSchema;
    schema.flags = SECRET_SCHEMA_NONE;
    schema.attributes[0] = {"application", SECRET_SCHEMA_ATTRIBUTE_STRING};
    schema.attributes[1] = {"key", SECRET_SCHEMA_ATTRIBUTE_STRING};
    GError* error = nullptr;
    gchar* found = secret_password_lookup_sync(&schema, nullptr, &error, "application", application.c_str(), "key",
                                               key.c_str(), nullptr);
    if (error) {
        ADD_FAILURE() << error->message;
        g_error_free(error);
        return std::nullopt;
    }
    if (!found) {
        return std::nullopt;
    }
    std::string value(found);
    secret_password_free(found);
    return value;
}

class SecretServiceStoreTest : public testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("KORVANE_SECRET_SERVICE_TEST")) {
            GTEST_SKIP() << "needs the Secret Service session of run_secret_service_test.sh";
        }
    }
};

TEST_F(SecretServiceStoreTest, StoresReadsReplacesAndRemovesAnItem) {
    const auto store = storeFor("roundtrip");

    EXPECT_TRUE(waitForResult(store->read("autofillKey")).isMissing());

    ASSERT_TRUE(waitForResult(store->write("autofillKey", "first \xC3\xA9")).ok());
    const auto first = waitForResult(store->read("autofillKey"));
    ASSERT_TRUE(first.isFound()) << first.error();
    EXPECT_EQ(first.value(), "first \xC3\xA9");

    ASSERT_TRUE(waitForResult(store->write("autofillKey", "second")).ok());
    EXPECT_EQ(waitForResult(store->read("autofillKey")).value(), "second");

    ASSERT_TRUE(waitForResult(store->remove("autofillKey")).ok());
    EXPECT_TRUE(waitForResult(store->read("autofillKey")).isMissing());
    EXPECT_TRUE(waitForResult(store->remove("autofillKey")).ok()) << "removing a missing item succeeds";
}

TEST_F(SecretServiceStoreTest, ItemsCarryTheSchemaApplicationAndKey) {
    const auto store = storeFor("attributes");
    ASSERT_TRUE(waitForResult(store->write("company-key-1", "S2V5")).ok());
    ASSERT_TRUE(waitForResult(store->write("company-key-2", "other")).ok());

    EXPECT_EQ(lookupDirectly("korvane-test-attributes", "company-key-1"), "S2V5");
    EXPECT_EQ(lookupDirectly("korvane-test-attributes", "company-key-2"), "other");
    EXPECT_EQ(lookupDirectly("korvane-test-other-app", "company-key-1"), std::nullopt);
    // Another application's item of the same key is a different item.
    EXPECT_TRUE(waitForResult(storeFor("other-app")->read("company-key-1")).isMissing());
}

TEST_F(SecretServiceStoreTest, KeepsBytesOfValuesThatAreNoPlainText) {
    const auto store = storeFor("binary");
    const std::string value = "a\0b\xff\n"s;
    ASSERT_TRUE(waitForResult(store->write("k", value)).ok());
    EXPECT_EQ(waitForResult(store->read("k")).value(), value);
}

TEST_F(SecretServiceStoreTest, AnswersWhileTheUiThreadKeepsRunning) {
    const auto store = storeFor("async");
    // The write completes through the event loop, so the calling thread is
    // free in the meantime: a task still pending after the call proves it.
    auto pending = store->write("k", "v");
    EXPECT_FALSE(pending.isReady());
    EXPECT_TRUE(waitForResult(pending).ok());
}

TEST_F(SecretServiceStoreTest, TokenStorageLeavesNoClearSecretInLogsOrKeyringFiles) {
    const test::SecretCanary canary;
    test::CapturedLog log;
    const TokenStorageHelper helper{TessarySecureStorage(storeFor("canary"))};

    const nlohmann::json tokens = {{"accessToken", canary.utf8()}, {"refreshToken", canary.utf8()}};
    waitForResult(helper.saveTokens("space-1", tokens));
    EXPECT_EQ(waitForResult(helper.getTokens("space-1")), tokens);

    canary.expectAbsentFromLog(log);
    const QString keyringHome = qEnvironmentVariable("KORVANE_SECRET_SERVICE_HOME");
    ASSERT_FALSE(keyringHome.isEmpty());
    // GNOME Keyring has written the item to its login keyring by now.
    ASSERT_TRUE(QFileInfo::exists(keyringHome + QStringLiteral("/.local/share/keyrings/login.keyring")));
    canary.expectAbsentFromFiles(keyringHome);
}

}  // namespace
}  // namespace korvane
