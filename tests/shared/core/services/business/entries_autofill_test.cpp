// The autofill-file encryption of the entries service.

#include "shared/core/services/business/business_entries_service.h"
#include "shared/core/utils/crypto/crypto_utils.h"
#include "shared/services/secure_storage/secure_store.h"

#include "fixtures/fakes/fake_crypto.h"
#include "support/async_support.h"

#include <gtest/gtest.h>

namespace korvane::services {
namespace {

using korvane::test::waitForResult;
namespace fake_crypto = korvane::test::fake_crypto;

class AutofillDataTest : public testing::Test {
protected:
    AutofillDataTest() {
        SecureStore::setShared(store);
        store->setItem("autofillKey", fake_crypto::base64(fake_crypto::randomBytes(32)));
    }
    ~AutofillDataTest() override { SecureStore::setShared(nullptr); }

    std::shared_ptr<InMemorySecureStore> store = std::make_shared<InMemorySecureStore>();
};

TEST_F(AutofillDataTest, PercentEncodedTextComesBackDecoded) {
    const std::string cipher = waitForResult(BusinessEntriesService::encryptAutofillData("caf%C3%A9%20%26%20tea"));
    ASSERT_FALSE(cipher.empty());
    EXPECT_EQ(cipher.find("caf"), std::string::npos);
    EXPECT_EQ(waitForResult(BusinessEntriesService::decryptAutofillData(cipher)), "café & tea");
}

TEST_F(AutofillDataTest, EmptyTextOrNoKeyGiveTheEmptyTextAndBadDataFails) {
    EXPECT_EQ(waitForResult(BusinessEntriesService::encryptAutofillData("")), "");
    EXPECT_EQ(waitForResult(BusinessEntriesService::decryptAutofillData("")), "");

    const std::string badPercent = waitForResult(BusinessEntriesService::encryptAutofillData("50%"));
    EXPECT_THROW(waitForResult(BusinessEntriesService::decryptAutofillData(badPercent)), EntriesFormatError);
    EXPECT_THROW(waitForResult(BusinessEntriesService::decryptAutofillData("bm90IGVuY3J5cHRlZA==")), CryptoError);

    waitForResult(store->remove("autofillKey"));
    EXPECT_EQ(waitForResult(BusinessEntriesService::encryptAutofillData("text")), "");
    EXPECT_EQ(waitForResult(BusinessEntriesService::decryptAutofillData(badPercent)), "");
}

}  // namespace
}  // namespace korvane::services
