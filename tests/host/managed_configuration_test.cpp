#include "host/managed_configuration.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

namespace korvane {
namespace {

struct AnswerCase {
    const char* name;
    const char* document;
    std::optional<std::string> answer;
};

TEST(ManagedConfiguration, AnswersTheAcceptedMembers) {
    const std::vector<AnswerCase> cases = {
        {"nothing at all", "{}", std::nullopt},
        {"unknown members only", R"({"other": 1})", std::nullopt},
        {"only pellixs", R"({"pellixs": ["a"]})", R"({"clouds":["a"]})"},
        {"clouds wins over pellixs", R"({"clouds": ["c"], "pellixs": ["p"]})", R"({"clouds":["c"]})"},
        {"clouds not a list", R"({"clouds": "c", "pellixs": ["p"]})", R"({"clouds":["p"]})"},
        {"zarvix not a list", R"({"zarvix": "z"})", std::nullopt},
        {"configs not an object", R"({"configs": ["x"]})", std::nullopt},
        {"preventStartup false", R"({"preventStartup": false})", R"({"preventStartup":false})"},
        {"preventStartup null", R"({"preventStartup": null})", std::nullopt},
        {"every member",
         R"({"zarvix": [{"url": "https://z"}], "clouds": [1, true], "configs": {"k": {"n": 2}}, "preventStartup": "yes"})",
         R"({"clouds":[1,true],"configs":{"k":{"n":2}},"preventStartup":"yes","zarvix":[{"url":"https://z"}]})"},
    };
    for (const AnswerCase& c : cases) {
        EXPECT_EQ(ManagedConfiguration::answerFrom(nlohmann::json::parse(c.document)), c.answer) << c.name;
    }
}

class ManagedConfigurationFile : public testing::Test {
protected:
    ManagedConfiguration::Source source() {
        return {dir.filePath(QStringLiteral("managed.json")), ::getuid(),
                [this](std::string_view line) { logged.emplace_back(line); }};
    }
    void write(const QByteArray& content, mode_t mode) {
        QFile file(dir.filePath(QStringLiteral("managed.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        ASSERT_EQ(::chmod(QFile::encodeName(file.fileName()).constData(), mode), 0);
    }

    QTemporaryDir dir;
    std::vector<std::string> logged;
};

TEST_F(ManagedConfigurationFile, ReadsATrustedFile) {
    write(R"({"clouds": ["c"]})", 0644);
    EXPECT_EQ(ManagedConfiguration::read(source()), R"({"clouds":["c"]})");
    EXPECT_TRUE(logged.empty());
}

TEST_F(ManagedConfigurationFile, AnAbsentFileIsNoConfigurationAndNotLogged) {
    EXPECT_EQ(ManagedConfiguration::read(source()), std::nullopt);
    EXPECT_TRUE(logged.empty());
}

TEST_F(ManagedConfigurationFile, IgnoresAFileThatFailsItsChecksWithOneLogLine) {
    struct FileCase {
        const char* name;
        QByteArray content;
        mode_t mode;
        std::string reason;
    };
    const std::vector<FileCase> cases = {
        {"group-writable", R"({"clouds": []})", 0664, "writable by group or others"},
        {"world-writable", R"({"clouds": []})", 0646, "writable by group or others"},
        {"not JSON", "{", 0644, "JSON syntax error"},
        {"not an object", "[1]", 0644, "not a JSON object"},
        {"too large", QByteArray(int(ManagedConfiguration::maxFileSize) + 1, ' '), 0644, "larger than"},
    };
    for (const FileCase& c : cases) {
        logged.clear();
        write(c.content, c.mode);
        EXPECT_EQ(ManagedConfiguration::read(source()), std::nullopt) << c.name;
        ASSERT_EQ(logged.size(), 1u) << c.name;
        EXPECT_NE(logged[0].find("ManagedConfiguration.read - "), std::string::npos) << logged[0];
        EXPECT_NE(logged[0].find(c.reason), std::string::npos) << c.name << ": " << logged[0];
    }
}

TEST_F(ManagedConfigurationFile, IgnoresAFileOfAnotherOwnerOrASymbolicLink) {
    write(R"({"clouds": []})", 0644);
    ManagedConfiguration::Source other = source();
    other.expectedOwner = ::getuid() + 1;
    EXPECT_EQ(ManagedConfiguration::read(other), std::nullopt);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("owned by uid"), std::string::npos);

    logged.clear();
    const QString link = dir.filePath(QStringLiteral("link.json"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("managed.json")), link));
    other = source();
    other.path = link;
    EXPECT_EQ(ManagedConfiguration::read(other), std::nullopt);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("symbolic link"), std::string::npos);
}

}  // namespace
}  // namespace korvane
