#include "shared/helpers/breach_check/pwned_password_helper.h"

#include "runtime/clock.h"
#include "shared/core/utils/environment/configuration.h"
#include "shared/core/utils/environment/environment_preferences.h"
#include "support/async_support.h"
#include "support/fake_http_server.h"
#include "support/log_reader.h"
#include "support/secret_canary.h"

#include <nlohmann/json.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace korvane {
namespace {

using test::FakeHttpServer;
using test::FakeReply;
using test::RecordedRequest;
using test::waitForResult;
using testing::IsEmpty;
using testing::UnorderedElementsAreArray;

// SHA-1 of "password": the best-known entry of the corpus.
constexpr const char* passwordDigest = "5BAA61E4C9B93F3F0682250B6CF8331B7EE68FD8";
// Two passwords whose digests share the prefix "F5D93".
constexpr const char* samePrefixA = "same-prefix-415";
constexpr const char* samePrefixB = "same-prefix-2672";

class NoDevEnvironment : public EnvironmentPreferences {
public:
    bool useDev() const override { return false; }
    std::string devTrelvikUrl() const override { return {}; }
};

std::string prefixOf(const std::string& password) {
    return PwnedPasswordHelper::digest(password).substr(0, 5);
}

std::string suffixOf(const std::string& password) {
    return PwnedPasswordHelper::digest(password).substr(5);
}

// Holds the answer of a chosen range until the test opens it.
class Gate {
public:
    void open() {
        std::lock_guard lock(mutex);
        opened = true;
        changed.notify_all();
    }
    void wait() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return opened; });
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool opened = false;
};

// A range service over loopback: each prefix answers the suffixes planted
// with breach() among a few unrelated lines, ended CRLF as the real service does.
class PwnedPasswordHelperTest : public testing::Test {
protected:
    void SetUp() override {
        useAddress(server.url("/range/").toString().toStdString());
        server.onPattern("GET", "/range/.*", [this](const RecordedRequest& request) {
            const std::string prefix = request.path.substr(std::string("/range/").size());
            if (isHeld(prefix)) {
                gate.wait();
            }
            std::string body = "0000000000000000000000000000000000A:4\r\n";
            {
                std::lock_guard lock(mutex);
                if (const auto found = special.find(prefix); found != special.end()) {
                    return found->second;
                }
                body += corpus[prefix];
            }
            body += "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF:1";
            return FakeReply::text(body);
        });
    }
    void TearDown() override {
        gate.open();
        Configuration::setOverridesForTesting(std::nullopt);
    }

    void useAddress(const std::string& address) {
        Configuration::setOverridesForTesting(nlohmann::json{{"production", {{"pwned_url", address}}}});
        configuration.emplace(environment);
    }
    void breach(const std::string& password, const std::string& count = "3") {
        std::lock_guard lock(mutex);
        corpus[prefixOf(password)] += suffixOf(password) + ":" + count + "\r\n";
    }
    // The answer of this range waits until gate.open().
    void hold(const std::string& prefix) {
        std::lock_guard lock(mutex);
        heldPrefix = prefix;
    }
    bool isHeld(const std::string& prefix) {
        std::lock_guard lock(mutex);
        return prefix == heldPrefix;
    }
    void answer(const std::string& prefix, FakeReply reply) {
        std::lock_guard lock(mutex);
        special[prefix] = std::move(reply);
    }
    std::vector<std::string> requestedPrefixes(std::size_t from = 0, std::size_t to = SIZE_MAX) const {
        std::vector<std::string> prefixes;
        const auto requests = server.requests();
        for (std::size_t index = from; index < std::min(to, requests.size()); ++index) {
            prefixes.push_back(requests[index].path.substr(std::string("/range/").size()));
        }
        return prefixes;
    }

    test::LogScope logScope;
    // Opened by TearDown at the latest, so the server's threads are free before it stops.
    Gate gate;
    FakeHttpServer server;
    NoDevEnvironment environment;
    std::optional<Configuration> configuration;
    std::mutex mutex;
    std::map<std::string, std::string> corpus;
    std::map<std::string, FakeReply> special;
    std::string heldPrefix;
};

TEST(PwnedPasswordDigestTest, IsUpperCaseSha1OfTheUtf8Bytes) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"password", passwordDigest},
        {"", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
        {"Ünïcode-pass", "5E05CE68C9D10F1359A101FAA7F5A27ACEF93385"},
    };
    for (const auto& [password, expected] : cases) {
        EXPECT_EQ(PwnedPasswordHelper::digest(password), expected) << password;
    }
}

TEST(PwnedPasswordRangeTest, ReadsTheSuffixesOfARangeAnswer) {
    const std::string suffix = std::string(passwordDigest).substr(5);
    std::string lower = suffix;
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        bool breached;
    };
    const std::vector<Case> cases = {
        {"plain line", {suffix + ":3861493"}, true},
        {"carriage return", {suffix + ":12\r"}, true},
        {"lower case", {lower + ":2"}, true},
        {"no count", {suffix}, true},
        {"padding with count 0", {suffix + ":0\r"}, false},
        {"another suffix", {"0000000000000000000000000000000000A:9"}, false},
        {"line too short", {suffix.substr(0, 34)}, false},
        {"empty answer", {""}, false},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(PwnedPasswordHelper::breachedSuffixes(entry.lines).contains(suffix), entry.breached) << entry.what;
    }
}

TEST_F(PwnedPasswordHelperTest, AnswersEachPasswordWhileOnlyDigestPrefixesLeaveTheMachine) {
    const test::SecretCanary canary;
    const test::CapturedLog captured;
    breach("password");
    breach(samePrefixB);
    const std::string unicode = "Ünïcode-pass";
    breach(unicode);
    PwnedPasswordHelper helper(*configuration);

    const auto result =
        waitForResult(helper.lookup({"password", canary.utf8(), "", "password", samePrefixA, samePrefixB, unicode}));

    const std::map<std::string, bool> expected = {
        {"password", true}, {canary.utf8(), false}, {samePrefixA, false}, {samePrefixB, true}, {unicode, true}};
    EXPECT_EQ(result, expected);
    // One request per distinct prefix: the duplicate, the empty password and the
    // second password of a shared prefix cost nothing.
    EXPECT_THAT(requestedPrefixes(), UnorderedElementsAreArray({std::string("5BAA6"), prefixOf(canary.utf8()),
                                                                std::string("F5D93"), prefixOf(unicode)}));
    for (const RecordedRequest& request : server.requests()) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_THAT(request.query, IsEmpty());
        EXPECT_EQ(request.body, "");
        EXPECT_EQ(request.header("pellix-platform"), "");
        EXPECT_EQ(request.header("Authorization"), "");
        std::string sent = request.path + "\n" + request.body;
        for (const auto& [name, value] : request.headers) {
            sent += "\n" + name + ": " + value;
        }
        for (const std::string& secret :
             {std::string("password"), suffixOf("password"), suffixOf(canary.utf8()), suffixOf(samePrefixA)}) {
            EXPECT_EQ(sent.find(secret), std::string::npos) << secret << " in " << sent;
        }
        canary.expectAbsentFrom(QByteArray::fromStdString(sent), "request");
    }
    canary.expectAbsentFrom(QByteArray::fromStdString(test::logText()), "log file");
    canary.expectAbsentFromLog(captured);
}

TEST_F(PwnedPasswordHelperTest, IsPwnedAnswersOnePassword) {
    breach("password");
    PwnedPasswordHelper helper(*configuration);
    const std::vector<std::pair<std::string, std::optional<bool>>> cases = {
        {"password", true},
        {"correct horse battery staple 7", false},
        {"", std::nullopt},
    };
    for (const auto& [password, expected] : cases) {
        EXPECT_EQ(waitForResult(helper.isPwned(password)), expected) << password;
    }
    EXPECT_EQ(server.requestCount(), 2U) << "an empty password is never sent";
}

TEST_F(PwnedPasswordHelperTest, PaddingLinesWithCountZeroAreNotBreaches) {
    breach("password", "0");
    breach(samePrefixA, "0");
    breach(samePrefixB, "15");
    PwnedPasswordHelper helper(*configuration);

    const auto result = waitForResult(helper.lookup({"password", samePrefixA, samePrefixB}));

    const std::map<std::string, bool> expected = {{"password", false}, {samePrefixA, false}, {samePrefixB, true}};
    EXPECT_EQ(result, expected);
}

TEST_F(PwnedPasswordHelperTest, AFailedRangeLeavesTheOtherPrefixesAnswered) {
    breach("password");
    breach(samePrefixA);
    const std::string refused = "refused-range";
    const std::string dropped = "dropped-range";
    answer(prefixOf(refused), FakeReply::text("busy", 503));
    answer(prefixOf(dropped), FakeReply::dropped());
    PwnedPasswordHelper helper(*configuration);

    const auto result = waitForResult(helper.lookup({refused, "password", dropped, samePrefixA}));

    const std::map<std::string, bool> expected = {{"password", true}, {samePrefixA, true}};
    EXPECT_EQ(result, expected);
    EXPECT_EQ(server.requestCount(), 4U);
    EXPECT_EQ(waitForResult(helper.isPwned(refused)), std::nullopt);
    EXPECT_EQ(waitForResult(helper.isPwned(dropped)), std::nullopt);
    EXPECT_NE(test::logText().find("Pwned password lookup failed: "), std::string::npos);
}

TEST_F(PwnedPasswordHelperTest, ARangeWithoutAnAnswerWithinTenSecondsCountsAsFailed) {
    FakeClock clock;
    answer(prefixOf("slow-range"), [] {
        FakeReply reply = FakeReply::text("");
        reply.delay = FakeHttpServer::maxDelay;
        return reply;
    }());
    PwnedPasswordHelper helper(*configuration, clock);

    auto pending = helper.isPwned("slow-range");
    ASSERT_TRUE(server.waitForRequests(1));
    clock.advance(std::chrono::milliseconds(9'999));
    EXPECT_FALSE(pending.isReady());
    clock.advance(std::chrono::milliseconds(1));

    EXPECT_EQ(waitForResult(pending), std::nullopt);
    EXPECT_NE(test::logText().find("Pwned password lookup failed: no answer within 10 seconds"), std::string::npos);
}

TEST_F(PwnedPasswordHelperTest, RangesGoOutInBatchesOfTenAndEachBatchWaitsForThePreviousOne) {
    std::vector<std::string> passwords;
    std::vector<std::string> prefixes;
    for (int index = 0; index < 25; ++index) {
        passwords.push_back("batch-" + std::to_string(index));
        prefixes.push_back(prefixOf(passwords.back()));
        breach(passwords.back());
    }
    ASSERT_EQ(std::set<std::string>(prefixes.begin(), prefixes.end()).size(), 25U);
    hold(prefixes[3]);
    PwnedPasswordHelper helper(*configuration);

    auto pending = helper.lookup(passwords);
    ASSERT_TRUE(server.waitForRequests(10));
    EXPECT_FALSE(server.waitForRequests(11, std::chrono::milliseconds(300)))
        << "the second batch started before the first one ended";
    EXPECT_THAT(requestedPrefixes(), UnorderedElementsAreArray(prefixes.begin(), prefixes.begin() + 10));
    gate.open();
    const auto result = waitForResult(pending);

    EXPECT_EQ(result.size(), 25U);
    for (const std::string& password : passwords) {
        EXPECT_EQ(result.at(password), true) << password;
    }
    EXPECT_THAT(requestedPrefixes(10, 20), UnorderedElementsAreArray(prefixes.begin() + 10, prefixes.begin() + 20));
    EXPECT_THAT(requestedPrefixes(20), UnorderedElementsAreArray(prefixes.begin() + 20, prefixes.end()));
}

TEST_F(PwnedPasswordHelperTest, WithoutAServiceAddressNothingIsSent) {
    useAddress("");
    PwnedPasswordHelper helper(*configuration);

    EXPECT_THAT(waitForResult(helper.lookup({"password"})), IsEmpty());
    EXPECT_EQ(server.requestCount(), 0U);
    EXPECT_NE(test::logText().find("Pwned password lookup failed: no service address is configured"),
              std::string::npos);
}

}  // namespace
}  // namespace korvane
