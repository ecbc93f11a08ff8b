#include "shared/managers/policy_manager.h"

#include "shared/core/utils/app_folders.h"
#include "shared/helpers/log/log_helper.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

std::string readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll().toStdString();
}

class PolicyManagerTest : public testing::Test {
protected:
    // The administrator's folder ("/etc/korvane" for real) lies in the test's
    // home here.
    void SetUp() override {
        LogHelper::dispose();
        folder = test::currentTestHome() + QStringLiteral("/etc-korvane");
        QDir().mkpath(folder + QStringLiteral("/users"));
        machineFile = folder + QStringLiteral("/policies.json");
        userFile = folder + QStringLiteral("/users/ann.json");
    }

    void TearDown() override { LogHelper::dispose(); }

    void writeFile(const QString& path, const std::string& content, mode_t mode = 0644) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content.data(), qint64(content.size()));
        file.close();
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    }

    // Files written by the test belong to the user running it; that user
    // stands for root here.
    PolicyManager manager(uid_t owner = ::getuid()) const { return PolicyManager({folder, std::string("ann"), owner}); }

    std::string log() const {
        LogHelper::flush();
        return readAll(LogHelper::getLogFilePath());
    }

    QString folder;
    QString machineFile;
    QString userFile;
};

TEST_F(PolicyManagerTest, WithoutPolicyFilesEveryPolicyIsOffOrZero) {
    PolicyManager policies = manager();
    EXPECT_EQ(policies.policyValue(Policies::disableAnalytics), std::nullopt);  // not loaded yet

    policies.loadAllPolicies();

    for (const Policies policy : allPolicies) {
        SCOPED_TRACE(std::string(policyKey(policy)));
        ASSERT_TRUE(policies.policyValue(policy).has_value());
        if (policyMetadata(policy).type == "bool") {
            EXPECT_EQ(policies.policyValue(policy), std::optional<PolicyValue>(false));
        } else {
            EXPECT_EQ(policies.policyValue(policy), std::optional<PolicyValue>(std::int64_t(0)));
        }
    }
    EXPECT_EQ(log().find("PolicyManager"), std::string::npos);  // absence is not worth a line
}

TEST_F(PolicyManagerTest, AnAdministratorsFileSetsTheCachedValues) {
    writeFile(machineFile, R"({"disableAnalytics": true, "forceLockOnIdle": 300})");
    PolicyManager policies = manager();

    policies.loadAllPolicies();

    EXPECT_TRUE(policies.policyFlag(Policies::disableAnalytics));
    EXPECT_EQ(policies.policyNumber(Policies::forceLockOnIdle), 300);
    EXPECT_EQ(policies.policyValue(Policies::forceLockOnIdle), std::optional<PolicyValue>(std::int64_t(300)));
    EXPECT_FALSE(policies.policyFlag(Policies::disableAutoUpdater));
    EXPECT_EQ(policies.policyNumber(Policies::enableClipboardTimeLimit), 0);

    // The cache holds until the next start, whatever happens to the file.
    writeFile(machineFile, R"({"disableAnalytics": false})");
    EXPECT_TRUE(policies.policyFlag(Policies::disableAnalytics));
    EXPECT_EQ(policies.isPolicyEnabled(Policies::disableAnalytics), PolicyValue(false));
}

TEST_F(PolicyManagerTest, UntrustedFilesAreIgnoredWithALogLine) {
    struct Case {
        const char* name;
        mode_t mode;
        bool symlink;
        uid_t ownerOffset;  // expected owner = the file's owner + this
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"group-writable", 0664, false, 0, "writable by group or others"},
        {"world-writable", 0646, false, 0, "writable by group or others"},
        {"a symbolic link to a good file", 0644, true, 0, "it is a symbolic link"},
        {"owned by another user", 0644, false, 4242, "owned by uid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(machineFile);
        const QString real = test::currentTestHome() + QStringLiteral("/real.json");
        QFile::remove(real);
        writeFile(c.symlink ? real : machineFile, R"({"disableAnalytics": true, "forceLockOnIdle": 300})", c.mode);
        if (c.symlink) {
            ASSERT_TRUE(QFile::link(real, machineFile));
        }
        PolicyManager policies = manager(::getuid() + c.ownerOffset);

        policies.loadAllPolicies();

        EXPECT_FALSE(policies.policyFlag(Policies::disableAnalytics));
        EXPECT_EQ(policies.policyNumber(Policies::forceLockOnIdle), 0);
        const std::string expectedLine =
            "PolicyManager.readPolicyFile - " + machineFile.toStdString() + " ignored: " + c.reason;
        EXPECT_NE(log().find(expectedLine), std::string::npos) << log();
    }
}

TEST_F(PolicyManagerTest, OtherThingsThanARegularFileAreIgnored) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(machineFile).constData(), 0644), 0);  // must not block the start
    QDir().mkpath(userFile);

    PolicyManager policies = manager();
    policies.loadAllPolicies();

    EXPECT_FALSE(policies.policyFlag(Policies::disableAnalytics));
    EXPECT_NE(log().find(machineFile.toStdString() + " ignored: not a regular file"), std::string::npos);
    EXPECT_NE(log().find(userFile.toStdString() + " ignored: not a regular file"), std::string::npos);
}

TEST_F(PolicyManagerTest, MalformedFilesAreLoggedAndTheOtherSourceStillCounts) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{\"disableAnalytics\": tru", "not valid JSON"},
        {"[\"disableAnalytics\"]", "not a JSON object"},
        {"", "not valid JSON"},
        {std::string(50, '[') + std::string(50, ']'), "not valid JSON"},
    };
    writeFile(userFile, R"({"forceKorvaneSendRegion": 2})");
    for (const auto& [content, reason] : cases) {
        SCOPED_TRACE(content);
        writeFile(machineFile, content);
        PolicyManager policies = manager();

        EXPECT_NO_THROW(policies.loadAllPolicies());

        EXPECT_FALSE(policies.policyFlag(Policies::disableAnalytics));
        EXPECT_EQ(policies.policyNumber(Policies::forceKorvaneSendRegion), 2);
        EXPECT_NE(log().find(machineFile.toStdString() + " ignored: " + reason), std::string::npos);
    }
}

TEST_F(PolicyManagerTest, ValuesAreNormalisedLikeTextFromTheAdministratorsTools) {
    struct Case {
        const char* json;
        bool flag;            // read as the bool policy disableAnalytics
        std::int64_t number;  // read as the int policy forceLockOnIdle
    };
    const std::vector<Case> cases = {
        {"true", true, 0},       {"false", false, 0},       {"1", true, 1},
        {"0", false, 0},         {"\"TRUE\"", true, 0},     {"\" True \"", true, 0},
        {"\"1\"", true, 1},      {"\"yes\"", false, 0},     {"\"on\"", false, 0},
        {"120", false, 120},     {"\" 120 \"", false, 120}, {"\"+30\"", false, 30},
        {"-30", false, -30},     {"1.5", false, 0},         {"\"0x10\"", false, 0},
        {"\"12abc\"", false, 0}, {"\"\"", false, 0},        {"99999999999999999999", false, 0},
        {"null", false, 0},      {"[true]", false, 0},      {"{\"value\": true}", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        writeFile(machineFile,
                  std::string("{\"disableAnalytics\": ") + c.json + ", \"forceLockOnIdle\": " + c.json + "}");
        PolicyManager policies = manager();

        policies.loadAllPolicies();

        EXPECT_EQ(policies.policyValue(Policies::disableAnalytics), std::optional<PolicyValue>(c.flag));
        EXPECT_EQ(policies.policyValue(Policies::forceLockOnIdle), std::optional<PolicyValue>(c.number));
        EXPECT_EQ(policies.isPolicyEnabled(Policies::disableAnalytics), PolicyValue(c.flag));
        EXPECT_EQ(policies.isPolicyEnabled(Policies::forceLockOnIdle), PolicyValue(c.number));
    }
}

TEST_F(PolicyManagerTest, TheMachineWideFileWinsOverThePerUserFile) {
    writeFile(machineFile, R"({"disableAnalytics": false, "forceLockOnIdle": 60})");
    writeFile(userFile, R"({"disableAnalytics": true, "forceLockOnIdle": 300, "disableKorvaneSend": "TRUE"})");
    PolicyManager policies = manager();

    policies.loadAllPolicies();

    EXPECT_FALSE(policies.policyFlag(Policies::disableAnalytics));
    EXPECT_EQ(policies.policyNumber(Policies::forceLockOnIdle), 60);
    EXPECT_TRUE(policies.policyFlag(Policies::disableKorvaneSend));
    EXPECT_EQ(policies.readPolicyValue(Policies::disableKorvaneSend), std::optional<std::string>("true"));
    EXPECT_EQ(policies.readPolicyValue(Policies::disableOnboarding), std::nullopt);
}

TEST_F(PolicyManagerTest, ThePerUserFileIsTheAdministratorsNotOneInTheUsersHome) {
    const passwd* account = ::getpwuid(::getuid());
    ASSERT_NE(account, nullptr);
    const QByteArray savedUser = qgetenv("USER");
    qputenv("USER", "mallory");
    const PolicyManager::Sources sources = PolicyManager::defaultSources();
    qputenv("USER", savedUser);

    EXPECT_EQ(sources.folder, QStringLiteral("/etc/korvane"));
    EXPECT_EQ(sources.machineFile(), QStringLiteral("/etc/korvane/policies.json"));
    // The login of the real user id, whatever the environment says.
    EXPECT_EQ(sources.login, std::optional<std::string>(account->pw_name));
    EXPECT_EQ(sources.userFile(),
              QStringLiteral("/etc/korvane/users/") + QFile::decodeName(account->pw_name) + QStringLiteral(".json"));
    EXPECT_EQ(sources.expectedOwner, uid_t(0));

    // Not a file in the user's home, where the user could edit it.
    EXPECT_FALSE(sources.userFile().startsWith(QFile::decodeName(account->pw_dir) + QLatin1Char('/')));

    // The users' folder of the (injected) administrator's folder is read.
    PolicyManager policies = manager();
    writeFile(userFile, R"({"disableAnalytics": true})");
    policies.loadAllPolicies();
    EXPECT_TRUE(policies.policyFlag(Policies::disableAnalytics));
}

TEST_F(PolicyManagerTest, ThePerUserFileGetsTheSameChecksAsTheMachineWideOne) {
    writeFile(userFile, R"({"disableAnalytics": true})", 0664);
    PolicyManager policies = manager();
    policies.loadAllPolicies();
    EXPECT_FALSE(policies.policyFlag(Policies::disableAnalytics));
    EXPECT_NE(log().find(userFile.toStdString() + " ignored: writable by group or others"), std::string::npos);

    writeFile(userFile, R"({"disableAnalytics": true})", 0644);
    PolicyManager otherOwner = manager(::getuid() + 4242);
    otherOwner.loadAllPolicies();
    EXPECT_FALSE(otherOwner.policyFlag(Policies::disableAnalytics));
    EXPECT_NE(log().find(userFile.toStdString() + " ignored: owned by uid"), std::string::npos);

    writeFile(userFile, "{\"disableAnalytics\": true, \"pad\": \"" + std::string(70 * 1024, 'x') + "\"}");
    PolicyManager large = manager();
    large.loadAllPolicies();
    EXPECT_FALSE(large.policyFlag(Policies::disableAnalytics));
    EXPECT_NE(log().find(userFile.toStdString() + " ignored: larger than 65536 bytes"), std::string::npos);
}

TEST_F(PolicyManagerTest, ALoginNameIsCheckedBeforeItNamesAFile) {
    struct Case {
        const char* login;
        bool usable;
    };
    const std::vector<Case> cases = {
        {"ann", true},     {"Ann.Smith", true}, {"ann-smith_2", true}, {"ann@corp.example", true},
        {"_svc", true},    {"host$", true},     {"", false},           {".", false},
        {"..", false},     {"../ann", false},   {"a/b", false},        {".hidden", false},
        {"-rf", false},    {"$", false},        {"ann$x", false},      {"ann smith", false},
        {"ann\nx", false}, {"äsa", false},      {"ann\\x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.login);
        EXPECT_EQ(PolicyManager::isUsableLoginName(c.login), c.usable);
        const PolicyManager::Sources sources{folder, std::string(c.login), ::getuid()};
        EXPECT_EQ(sources.userFile().isEmpty(), !c.usable);
    }
    EXPECT_TRUE(PolicyManager::isUsableLoginName(std::string(250, 'a')));
    EXPECT_FALSE(PolicyManager::isUsableLoginName(std::string(251, 'a')));
    EXPECT_TRUE((PolicyManager::Sources{folder, std::nullopt, 0}.userFile().isEmpty()));

    // A name that reaches out of the users' folder reads nothing there, and
    // the machine-wide file still counts.
    writeFile(machineFile, R"({"forceLockOnIdle": 60})");
    writeFile(test::currentTestHome() + QStringLiteral("/outside.json"), R"({"disableAnalytics": true})");
    ASSERT_TRUE(QFileInfo::exists(folder + QStringLiteral("/users/../../outside.json")));
    PolicyManager policies({folder, std::string("../../outside"), ::getuid()});
    policies.loadAllPolicies();
    EXPECT_FALSE(policies.policyFlag(Policies::disableAnalytics));
    EXPECT_EQ(policies.policyNumber(Policies::forceLockOnIdle), 60);
    EXPECT_NE(log().find("PolicyManager.readPolicyFile - no per-user policies: the login name cannot name a file"),
              std::string::npos);
}

TEST_F(PolicyManagerTest, TheTemplateListsEveryPolicyButTheWindowsOneAsOffOrZero) {
    const PolicyManager policies = manager();
    const QString path = applicationDocumentsFolder() + QStringLiteral("/Policies/policies.json");

    ASSERT_TRUE(policies.generateMobileConfig());
    const std::string first = readAll(path);
    writeFile(path, "stale");
    ASSERT_TRUE(policies.generateMobileConfig());

    const std::string expected = R"({
  "disableAutoUpdater": false,
  "disableUpdateMenu": false,
  "forceLockOnIdle": 0,
  "disableAnalytics": false,
  "disableOnboarding": false,
  "disableLicenseExpirationMessage": false,
  "enableForceUpdateEntryBeforeEdit": false,
  "enableClipboardTimeLimit": 0,
  "disableKorvaneSend": false,
  "disableSendMessageInDashboard": false,
  "forceKorvaneSendRegion": 0
}
)";
    EXPECT_EQ(first, expected);
    EXPECT_EQ(readAll(path), expected);

    // An administrator can deploy it as is.
    writeFile(machineFile, readAll(path));
    PolicyManager deployed = manager();
    deployed.loadAllPolicies();
    EXPECT_EQ(log().find("PolicyManager"), std::string::npos);
}

TEST(PolicyMetadataTest, TypesDefaultsAndTheWindowsOnlyPolicy) {
    int ints = 0;
    for (const Policies policy : allPolicies) {
        const PolicyMetadata metadata = policyMetadata(policy);
        SCOPED_TRACE(std::string(policyKey(policy)));
        EXPECT_FALSE(metadata.title.empty());
        EXPECT_FALSE(metadata.description.empty());
        EXPECT_EQ(metadata.windowsOnly, policy == Policies::forceWindowsHello);
        if (metadata.type == "int") {
            ++ints;
            EXPECT_EQ(metadata.defaultValue, std::optional<std::string>("0"));
        } else {
            EXPECT_EQ(metadata.type, "bool");
            EXPECT_EQ(metadata.defaultValue, std::nullopt);
        }
    }
    EXPECT_EQ(ints, 3);
    EXPECT_EQ(policyMetadata(Policies::forceKorvaneSendRegion).description,
              "Forces the Korvane Send region used to store payloads, overriding the user's local selection.\n"
              "0 = Not configured\n1 = Canada (.com)\n2 = France (.eu)");
}

}  // namespace
}  // namespace korvane
