#include "shared/core/models/entry/entry_otp.h"

#include "runtime/clock.h"
#include "schema/enums/connection_type.h"
#include "schema/enums/otp_code_size.h"
#include "schema/enums/otp_hash_algorithm.h"
#include "schema/records/connection_otp.h"
#include "schema/records/credentials_connection.h"
#include "schema/records/password_list_item.h"
#include "support/async_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvane::models {
namespace {

using schema::ConnectionType;
using schema::OTPCodeSize;
using schema::OTPHashAlgorithm;

// RFC 6238's SHA-1 test key, Base32.
constexpr const char* rfcKey = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ";

DecryptedEntry credentialEntry() {
    DecryptedEntry entry;
    entry.id = "e1";
    entry.connection = schema::Connection{};
    entry.connection->setConnectionType(ConnectionType::Credential);
    auto credentials = std::make_unique<schema::CredentialsConnection>();
    credentials->setSafeOTPKey("cred-key");
    schema::RecordList items;
    auto item = std::make_unique<schema::PasswordListItem>();
    item->setSafeOTPKey("item-key");
    item->setOtpCodeSize(OTPCodeSize::Eight);
    items.emplace_back(std::move(item));
    items.emplace_back(std::make_unique<schema::PasswordListItem>());
    credentials->setPasswordList(std::move(items));
    credentials->setOtpHashAlgorithm(OTPHashAlgorithm::SHA256);
    entry.connection->setCredentials(std::move(credentials));
    auto otp = std::make_unique<schema::ConnectionOTP>();
    otp->setTimeStep(60);
    otp->setCodeSize(OTPCodeSize::Eight);
    otp->setKey("otp-key");
    entry.connection->setOtp(std::move(otp));
    return entry;
}

DecryptedEntry otpEntry(std::optional<std::string> safeKey, std::optional<std::string> key) {
    DecryptedEntry entry;
    entry.id = "e2";
    entry.connection = schema::Connection{};
    entry.connection->setConnectionType(ConnectionType::RDPConfigured);
    auto otp = std::make_unique<schema::ConnectionOTP>();
    otp->setSafeKey(std::move(safeKey));
    otp->setKey(std::move(key));
    otp->setCodeSize(OTPCodeSize::Eight);
    entry.connection->setOtp(std::move(otp));
    return entry;
}

TEST(EntryOtpReaders, PlacesAndFallbacks) {
    const DecryptedEntry entry = credentialEntry();
    // A credential's period comes from its credentials alone; its digits from "OTP" first.
    EXPECT_EQ(EntryOTPUtils::getTimeStep(&entry), 30);
    EXPECT_EQ(EntryOTPUtils::getDigits(&entry), "8");
    EXPECT_EQ(EntryOTPUtils::getAlgorithm(&entry), "SHA256");
    EXPECT_EQ(EntryOTPUtils::getKey(&entry), "cred-key");
    EXPECT_EQ(EntryOTPUtils::getIssuer(&entry), std::nullopt);

    // A list item without hash takes the entry's; without period, 30.
    EXPECT_EQ(EntryOTPUtils::getAlgorithm(&entry, 1), "SHA256");
    EXPECT_EQ(EntryOTPUtils::getTimeStep(&entry, 1), 30);
    EXPECT_EQ(EntryOTPUtils::getDigits(&entry, 0), "8");
    EXPECT_EQ(EntryOTPUtils::getKey(&entry, 0), "item-key");
    EXPECT_EQ(EntryOTPUtils::getKey(&entry, 1), std::nullopt);
    EXPECT_THROW(EntryOTPUtils::getKey(&entry, 2), std::out_of_range);

    const DecryptedEntry both = otpEntry("safe", "clear");
    const DecryptedEntry clearOnly = otpEntry(std::nullopt, "clear");
    EXPECT_EQ(EntryOTPUtils::getKey(&both), "safe");
    EXPECT_EQ(EntryOTPUtils::getKey(&clearOnly), "clear");
    EXPECT_EQ(EntryOTPUtils::getTimeStep(nullptr), 30);
    EXPECT_EQ(EntryOTPUtils::getDigits(nullptr), "6");
    EXPECT_EQ(EntryOTPUtils::getAlgorithm(nullptr), "SHA1");
    const DecryptedEntry empty;
    EXPECT_EQ(EntryOTPUtils::getKey(&empty, 0), std::nullopt);
}

TEST(EntryOtpCode, UsesTheEntrySettingsAndMarksThePrompt) {
    const FakeClock clock(std::chrono::system_clock::time_point(std::chrono::seconds(59)));
    DecryptedEntry entry = otpEntry(std::nullopt, std::nullopt);
    EXPECT_EQ(EntryOTPUtils::generateOtpCode(&entry, std::string(rfcKey), clock), "94287082");
    EXPECT_TRUE(entry.isPasswordPromptViewed);

    DecryptedEntry untouched = otpEntry(std::nullopt, std::nullopt);
    EXPECT_EQ(EntryOTPUtils::generateOtpCode(&untouched, std::string("  \t"), clock), std::nullopt);
    EXPECT_FALSE(untouched.isPasswordPromptViewed);
    EXPECT_EQ(EntryOTPUtils::generateOtpCode(nullptr, std::string(rfcKey), clock), std::nullopt);
}

class FakeOtpKeyServices : public OtpKeyServices {
public:
    bool zarvix = false;
    std::optional<DecryptedEntry> fetched;
    int fetches = 0;

    bool isZarvixSpace() const override { return zarvix; }
    QCoro::Task<std::optional<std::string>> resolvePassword(std::optional<std::string> vaultId, DecryptedEntry entry,
                                                            std::optional<std::string> storedValue) override {
        co_return "clear(" + vaultId.value_or("-") + "," + entry.id.value_or("-") + "," + storedValue.value_or("-") +
            ")";
    }
    QCoro::Task<std::optional<DecryptedEntry>> getEntryResolved(std::string, std::string) override {
        ++fetches;
        std::optional<DecryptedEntry> copy = fetched;
        co_return copy;
    }
};

TEST(EntryOtpKey, PellixResolvesZarvixRevealsMaskedKeys) {
    FakeOtpKeyServices services;
    EXPECT_EQ(test::waitForResult(EntryOTPUtils::generateOtpKey(services, otpEntry("p", {}), "v1")), "clear(v1,e2,p)");

    services.zarvix = true;
    EXPECT_EQ(test::waitForResult(EntryOTPUtils::generateOtpKey(services, otpEntry("plain", {}), "v1")), "plain");
    const std::string masked(EntryOTPUtils::maskedSecret);
    EXPECT_EQ(test::waitForResult(EntryOTPUtils::generateOtpKey(services, otpEntry(masked, {}), std::nullopt)),
              std::nullopt);
    EXPECT_EQ(services.fetches, 0);

    services.fetched = otpEntry("revealed", {});
    EXPECT_EQ(test::waitForResult(EntryOTPUtils::generateOtpKey(services, otpEntry(masked, {}), "v1")), "revealed");
    services.fetched = otpEntry(masked, {});
    EXPECT_EQ(test::waitForResult(EntryOTPUtils::generateOtpKey(services, otpEntry(masked, {}), "v1")), std::nullopt);
    services.fetched.reset();
    EXPECT_EQ(test::waitForResult(EntryOTPUtils::generateOtpKey(services, otpEntry(masked, {}), "v1")), std::nullopt);
}

TEST(OneTimePasswordParameters, EachKindReadsItsOwnPlaceWithTheDefaults) {
    // A credential reads only its credentials: the "OTP" sub-record's eight
    // digits and 60 seconds do not reach it.
    const auto credential = OneTimePassword::fromEntry(credentialEntry());
    ASSERT_TRUE(credential);
    EXPECT_EQ(*credential, (OneTimePassword{"cred-key", std::nullopt, "SHA256", "6", 30, std::nullopt}));

    const auto other = OneTimePassword::fromEntry(otpEntry(std::nullopt, "plain"));
    ASSERT_TRUE(other);
    EXPECT_EQ(*other, (OneTimePassword{"plain", std::nullopt, "SHA1", "8", 30, std::nullopt}));

    // No key, no parameters.
    EXPECT_FALSE(OneTimePassword::fromEntry(otpEntry(std::nullopt, std::nullopt)));
    DecryptedEntry keyless = credentialEntry();
    keyless.connection->credentials()->setSafeOTPKey(std::nullopt);
    EXPECT_FALSE(OneTimePassword::fromEntry(keyless));
    EXPECT_FALSE(OneTimePassword::fromEntry(DecryptedEntry{}));
}

}  // namespace
}  // namespace korvane::models
