#include "shared/core/utils/otp/totp_parameters.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TotpParameters parse(const std::string& url) {
    const auto parameters = TotpParameters::fromUrl(url);
    EXPECT_TRUE(parameters) << url;
    return parameters.value_or(TotpParameters{});
}

TEST(TotpParametersFromUrl, ReadsAKeyUriWithDefaults) {
    const auto p = parse("otpauth://totp/ACME%20Co:john@example.com?secret=jbswy3dpehpk3pxp&issuer=ACME%20Co");
    EXPECT_EQ(p.label, "ACME Co:john@example.com");
    EXPECT_EQ(p.secret, "JBSWY3DPEHPK3PXP");
    EXPECT_EQ(p.issuer, "ACME Co");
    EXPECT_EQ(p.algorithm, TotpAlgorithm::SHA1);
    EXPECT_EQ(p.digits, 6);
    EXPECT_EQ(p.period, 30);
}

TEST(TotpParametersFromUrl, ReadsEachParameter) {
    const std::string base = "otpauth://totp/L?secret=JBSWY3DPEHPK3PXP";
    struct Case {
        std::string query;
        TotpAlgorithm algorithm;
        int digits;
        int period;
    };
    const Case cases[] = {
        {"&algorithm=SHA512&digits=8&period=60", TotpAlgorithm::SHA512, 8, 60},
        {"&algorithm=SHA256", TotpAlgorithm::SHA256, 6, 30},
        {"&algorithm=sha512", TotpAlgorithm::SHA1, 6, 30},  // names are case-sensitive
        {"&algorithm=MD5", TotpAlgorithm::SHA1, 6, 30},
        {"&digits=six&period=half", TotpAlgorithm::SHA1, 6, 30},
        {"&digits=0&period=0", TotpAlgorithm::SHA1, 0, 0},    // kept as given; the generator guards them
        {"&digits=99999999999", TotpAlgorithm::SHA1, 6, 30},  // beyond an int: not an integer
        {"&digits=7&digits=8", TotpAlgorithm::SHA1, 8, 30},   // the last one wins
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const auto p = parse(base + c.query);
        EXPECT_EQ(p.algorithm, c.algorithm);
        EXPECT_EQ(p.digits, c.digits);
        EXPECT_EQ(p.period, c.period);
    }
}

TEST(TotpParametersFromUrl, LabelAndIssuerDefaults) {
    EXPECT_EQ(parse("otpauth://totp/?secret=JBSWY3DP").label, "Unknown");
    EXPECT_EQ(parse("otpauth://totp?secret=JBSWY3DP").label, "Unknown");
    EXPECT_EQ(parse("otpauth://totp/a/b?secret=JBSWY3DP").label, "a");
    EXPECT_EQ(parse("otpauth://totp/L?secret=JBSWY3DP").issuer, "Unknown");
    EXPECT_EQ(parse("otpauth://totp/L?secret=JBSWY3DP&issuer=").issuer, "");
    EXPECT_EQ(parse("otpauth://totp/L?secret=JBSWY3DP&issuer=A+B").issuer, "A B");
}

TEST(TotpParametersFromUrl, NoRecordWithoutAUsableSecret) {
    const char* urls[] = {
        "otpauth://totp/L?issuer=X",           "otpauth://totp/L?secret=",
        "otpauth://totp/L?secret=JBSW%20Y3DP",  // a blank
        "otpauth://totp/L?secret=JBSW+Y3DP",    // "+" is a blank in a query
        "otpauth://totp/L?secret=ABC!",        "otpauth://totp/L?secret=%C3%A9", "not a uri at all",
    };
    for (const auto* url : urls) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(TotpParameters::fromUrl(url));
    }
    // Padded Base64 that is not Base32 still yields a record (the code fails later).
    EXPECT_TRUE(TotpParameters::fromUrl("otpauth://totp/L?secret=AB%2F%2B"));
}

TEST(TotpParametersFromUrl, RejectsTextThatIsNoUri) {
    const char* urls[] = {
        "otpauth://totp/L?secret=JBSWY3DP%",
        "otpauth://totp/L?secret=JBSWY3DP%4",
        "otpauth://totp/L%zz?secret=JBSWY3DP",
        "otpauth://totp/L?secret=JBSWY3DP&issuer=%FF",  // decodes to a byte that is no UTF-8
        "otpauth://totp/L?secret=JBSWY3DP&issuer=\xC3",
    };
    for (const auto* url : urls) {
        SCOPED_TRACE(url);
        EXPECT_THROW(TotpParameters::fromUrl(url), TotpUrlFormatError);
    }
}

TEST(TotpParametersValidity, Base32AndPaddedBase64Tests) {
    EXPECT_TRUE(TotpParameters::isValidBase32(""));
    EXPECT_TRUE(TotpParameters::isValidBase32("JBSWY3DPEHPK3PXP"));
    EXPECT_TRUE(TotpParameters::isValidBase32("MZXW6==="));
    EXPECT_FALSE(TotpParameters::isValidBase32("jbswy3dp"));
    EXPECT_FALSE(TotpParameters::isValidBase32("JBSW1"));

    EXPECT_TRUE(TotpParameters::isValidBase64Padded(""));
    EXPECT_TRUE(TotpParameters::isValidBase64Padded("Zm9v"));
    EXPECT_TRUE(TotpParameters::isValidBase64Padded("Zg=="));
    EXPECT_TRUE(TotpParameters::isValidBase64Padded("Zm8="));
    EXPECT_FALSE(TotpParameters::isValidBase64Padded("Zg"));
    EXPECT_FALSE(TotpParameters::isValidBase64Padded("Z==="));
    EXPECT_FALSE(TotpParameters::isValidBase64Padded("Z=g="));
    EXPECT_FALSE(TotpParameters::isValidBase64Padded("Zm9-"));
}

TEST(TotpParametersUrl, WritesEveryParameterInOrderUnencoded) {
    const TotpParameters p{"My Label", "JBSWY3DP", "Iss", TotpAlgorithm::SHA256, 8, 60};
    const auto url = TotpParameters::urlFromParameters(p);
    EXPECT_EQ(url, "otpauth://totp/My Label?secret=JBSWY3DP&issuer=Iss&algorithm=SHA256&digits=8&period=60");
}

TEST(TotpParametersUrl, ReadsBackWhatItWrites) {
    const TotpParameters p{"Example:alice", "JBSWY3DP", "Example", TotpAlgorithm::SHA512, 7, 45};
    EXPECT_EQ(TotpParameters::fromUrl(TotpParameters::urlFromParameters(p)), p);
}

}  // namespace
}  // namespace korvane
