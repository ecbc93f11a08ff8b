#include "shared/services/preferences/preference_store.h"
#include "shared/services/preferences/stored_environment_preferences.h"

#include "support/error_capture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <limits>

namespace korvane {
namespace {

using json = nlohmann::json;

class PreferenceStoreTest : public testing::Test {
protected:
    QString folder() const { return QDir::homePath() + QStringLiteral("/prefs"); }
    QString file() const { return folder() + QStringLiteral("/preferences.json"); }

    QByteArray readBytes(const QString& path) const {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void writeBytes(const QByteArray& bytes) const {
        QDir().mkpath(folder());
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    static mode_t modeOf(const QString& path) {
        struct stat info {};
        ::stat(QFile::encodeName(path).constData(), &info);
        return info.st_mode & 07777;
    }
};

// What one window writes, another instance reads with the same type, and no
// getter of another type answers for it.
TEST_F(PreferenceStoreTest, ValuesKeepTheirTypeAcrossInstances) {
    struct Case {
        const char* key;
        PreferenceStore::Value value;
    };
    const std::vector<Case> cases = {
        {"advancedLogging", true},
        {"disableAppLock", false},
        {"themeValue", std::int64_t{2}},
        {"largest", std::numeric_limits<std::int64_t>::max()},
        {"smallest", std::numeric_limits<std::int64_t>::min()},
        {"wholeReal", 2.0},
        {"negativeZero", -0.0},
        {"ratio", 0.1},
        {"emptyText", std::string()},
        {"textTrue", std::string("true")},
        {"textNumber", std::string("42")},
        {"unicode", std::string("Grüße \xF0\x9F\x94\x91")},
        {"record", json{{"usePIN", true}, {"selectedInactiveTime", 2}}},
        {"recordThatIsTrue", json(true)},
        {"recordThatIsText", json("text")},
        {"recordNull", json(nullptr)},
        {"recordList", json::array({1, "a", nullptr})},
        {"recordLooksLikeWrapper", json{{"json", 1}}},
    };
    {
        PreferenceStore writer(file());
        for (const auto& c : cases) {
            ASSERT_TRUE(writer.set(c.key, c.value)) << c.key;
        }
    }
    PreferenceStore reader(file());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const auto read = reader.get(c.key);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->index(), c.value.index());
        EXPECT_EQ(*read, c.value);
        EXPECT_EQ(reader.getBool(c.key).has_value(), std::holds_alternative<bool>(c.value));
        EXPECT_EQ(reader.getInt(c.key).has_value(), std::holds_alternative<std::int64_t>(c.value));
        EXPECT_EQ(reader.getDouble(c.key).has_value(), std::holds_alternative<double>(c.value));
        EXPECT_EQ(reader.getString(c.key).has_value(), std::holds_alternative<std::string>(c.value));
        EXPECT_EQ(reader.getJson(c.key).has_value(), std::holds_alternative<json>(c.value));
    }
    EXPECT_TRUE(std::signbit(*reader.getDouble("negativeZero")));
    EXPECT_EQ(reader.getBool("advancedLogging"), true);
    EXPECT_EQ(reader.getBool("textTrue"), std::nullopt);
    EXPECT_EQ(reader.getInt("themeValue"), 2);
    EXPECT_EQ(reader.getDouble("themeValue"), std::nullopt);
}

TEST_F(PreferenceStoreTest, AnotherInstanceSeesWritesAfterReload) {
    PreferenceStore quickAccess(file());
    PreferenceStore main(file());
    ASSERT_TRUE(main.setBool("advancedLogging", true));
    ASSERT_TRUE(main.setInt("themeValue", 1));
    EXPECT_FALSE(quickAccess.getBool("advancedLogging"));

    QSignalSpy spy(&quickAccess, &PreferenceStore::changed);
    quickAccess.reload();
    EXPECT_EQ(quickAccess.getBool("advancedLogging"), true);
    EXPECT_EQ(quickAccess.getInt("themeValue"), 1);
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(PreferenceStoreTest, SharedStoreIsOneObjectForEveryWindow) {
    PreferenceStore::setShared(std::make_unique<PreferenceStore>(file()));
    PreferenceStore& first = PreferenceStore::shared();
    PreferenceStore& second = PreferenceStore::shared();
    EXPECT_EQ(&first, &second);
    QSignalSpy spy(&second, &PreferenceStore::changed);
    ASSERT_TRUE(first.setBool("advancedLogging", true));
    EXPECT_EQ(second.getBool("advancedLogging"), true);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("advancedLogging"));
    PreferenceStore::setShared(nullptr);

    // Dropped: the next shared() opens the default file of this user.
    EXPECT_EQ(PreferenceStore::shared().filePath(), PreferenceStore::defaultFilePath());
    EXPECT_TRUE(PreferenceStore::defaultFilePath().endsWith(QStringLiteral("/preferences.json")));
    PreferenceStore::setShared(nullptr);
}

TEST_F(PreferenceStoreTest, ChangedFiresOnlyForRealChanges) {
    PreferenceStore store(file());
    QSignalSpy spy(&store, &PreferenceStore::changed);
    EXPECT_TRUE(store.setInt("themeValue", 1));
    EXPECT_TRUE(store.setInt("themeValue", 1));
    EXPECT_TRUE(store.setDouble("themeValue", 1.0));  // a new type is a change
    EXPECT_TRUE(store.remove("themeValue"));
    EXPECT_TRUE(store.remove("themeValue"));
    EXPECT_EQ(spy.count(), 3);
    EXPECT_FALSE(store.contains("themeValue"));
    EXPECT_FALSE(PreferenceStore(file()).contains("themeValue"));
}

TEST_F(PreferenceStoreTest, FileIsPrivate) {
    const auto previous = ::umask(0);
    {
        PreferenceStore store(file());
        ASSERT_TRUE(store.setString("k", "v"));
    }
    ::umask(previous);
    EXPECT_EQ(modeOf(folder()), 0700u);
    EXPECT_EQ(modeOf(file()), 0600u);
}

TEST_F(PreferenceStoreTest, NonFiniteRealsAreRefused) {
    test::ErrorCapture errors;
    PreferenceStore store(file());
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        EXPECT_FALSE(store.setDouble("ratio", bad));
        EXPECT_FALSE(store.set("ratio", bad));
    }
    EXPECT_FALSE(store.contains("ratio"));
    EXPECT_TRUE(errors.contains("PreferenceStore.setDouble - ratio"));
}

// A write that dies between writing and committing leaves the previous file
// whole: the child process is killed while the new content sits in the
// temporary file.
TEST_F(PreferenceStoreTest, KillBetweenWriteAndCommitKeepsPreviousFile) {
    {
        PreferenceStore store(file());
        ASSERT_TRUE(store.setInt("themeValue", 1));
        ASSERT_TRUE(store.setBool("advancedLogging", true));
    }
    const QByteArray before = readBytes(file());

    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        PreferenceStore store(file());
        store.setCommitHookForTesting([] {
            ::raise(SIGKILL);
            return true;
        });
        store.setInt("themeValue", 2);
        ::_exit(3);  // not reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);

    EXPECT_EQ(readBytes(file()), before);
    PreferenceStore after(file());
    EXPECT_EQ(after.getInt("themeValue"), 1);
    EXPECT_EQ(after.getBool("advancedLogging"), true);
    EXPECT_TRUE(after.corruptCopyPath().isEmpty());
}

TEST_F(PreferenceStoreTest, FailedCommitKeepsPreviousFileAndRetriesLater) {
    test::ErrorCapture errors;
    PreferenceStore store(file());
    ASSERT_TRUE(store.setInt("themeValue", 1));
    const QByteArray before = readBytes(file());

    store.setCommitHookForTesting([] { return false; });
    EXPECT_FALSE(store.setInt("themeValue", 2));
    EXPECT_EQ(readBytes(file()), before);
    EXPECT_TRUE(errors.contains("PreferenceStore.writeFile - commit abandoned"));
    // The value holds for this run ...
    EXPECT_EQ(store.getInt("themeValue"), 2);
    // ... and reaches the disk with the next write, even of an unchanged value.
    store.setCommitHookForTesting({});
    EXPECT_TRUE(store.setInt("themeValue", 2));
    EXPECT_EQ(PreferenceStore(file()).getInt("themeValue"), 2);
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{QStringLiteral("preferences.json")});
}

// A file we cannot read as preferences is reported, moved aside unchanged and
// treated as empty; the next write starts a new file.
TEST_F(PreferenceStoreTest, DamagedFileIsReportedAndSetAside) {
    struct Case {
        const char* name;
        QByteArray content;
        const char* problem;
    };
    const std::vector<Case> cases = {
        {"truncated", QByteArray(R"({"themeValue": 1, "advanced)"), "not JSON"},
        {"empty", QByteArray(), "not JSON"},
        {"array", QByteArray("[true]"), "not a JSON object"},
        {"text", QByteArray(R"("themeValue")"), "not a JSON object"},
        {"invalid UTF-8", QByteArray("{\"k\": \"\xC3\x28\"}"), "not JSON"},
        {"too deep", QByteArray(600, '[') + QByteArray(600, ']'), "nested too deeply"},
        // 513 levels inside an otherwise well-formed stored record.
        {"too deep in a value", R"({"k": {"json": )" + QByteArray(511, '[') + QByteArray(511, ']') + "}}",
         "nested too deeply"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folder()).removeRecursively();
        writeBytes(c.content);
        test::ErrorCapture errors;

        PreferenceStore store(file());
        EXPECT_TRUE(store.keys().empty());
        EXPECT_TRUE(errors.contains(std::string("PreferenceStore.readFile - ") + c.problem));
        const QString aside = file() + QStringLiteral(".corrupt");
        EXPECT_EQ(store.corruptCopyPath(), aside);
        EXPECT_EQ(readBytes(aside), c.content);

        ASSERT_TRUE(store.setInt("themeValue", 2));
        EXPECT_EQ(PreferenceStore(file()).getInt("themeValue"), 2);
        EXPECT_EQ(readBytes(aside), c.content);
    }
}

TEST_F(PreferenceStoreTest, RecordNestedUpToTheBoundIsRead) {
    // The file's object, the record wrapper and 510 arrays: 512 levels.
    writeBytes(R"({"k": {"json": )" + QByteArray(510, '[') + QByteArray(510, ']') + "}}");
    test::ErrorCapture errors;
    const PreferenceStore store(file());
    const auto record = store.getJson("k");
    ASSERT_TRUE(record.has_value());
    EXPECT_TRUE(record->is_array());
    EXPECT_TRUE(store.corruptCopyPath().isEmpty());
}

TEST_F(PreferenceStoreTest, UnreadableValuesAreDroppedButTheFileIsKept) {
    const QByteArray content(R"({"advancedLogging": true, "broken": null, "huge": 18446744073709551615,
                                 "odd": {"other": 1}, "themeValue": 2})");
    writeBytes(content);
    test::ErrorCapture errors;
    PreferenceStore store(file());
    EXPECT_EQ(store.getBool("advancedLogging"), true);
    EXPECT_EQ(store.getInt("themeValue"), 2);
    EXPECT_EQ(store.keys().size(), 2u);
    EXPECT_TRUE(errors.contains("3 unreadable value(s)"));
    EXPECT_EQ(readBytes(store.corruptCopyPath()), content);
}

TEST_F(PreferenceStoreTest, EarlierCopiesAsideAreNeverOverwritten) {
    writeBytes("first");
    PreferenceStore(file()).setInt("a", 1);
    writeBytes("second");
    const PreferenceStore store(file());
    EXPECT_EQ(store.corruptCopyPath(), file() + QStringLiteral(".corrupt.1"));
    EXPECT_EQ(readBytes(file() + QStringLiteral(".corrupt")), QByteArray("first"));
    EXPECT_EQ(readBytes(file() + QStringLiteral(".corrupt.1")), QByteArray("second"));
}

// When what is at the path cannot even be opened it is not ours to replace:
// nothing is written, and every write says so.
TEST_F(PreferenceStoreTest, UnopenableFileIsNeverReplaced) {
    ASSERT_TRUE(QDir().mkpath(file()));  // a folder where the file belongs
    QFile inside(file() + QStringLiteral("/keep"));
    ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
    inside.close();
    test::ErrorCapture errors;

    PreferenceStore store(file());
    EXPECT_TRUE(errors.contains("PreferenceStore.readFile - cannot read"));
    EXPECT_FALSE(store.setBool("advancedLogging", true));
    EXPECT_TRUE(errors.contains("PreferenceStore.writeFile - not written"));
    EXPECT_TRUE(QFileInfo(file()).isDir());
    EXPECT_TRUE(QFileInfo::exists(file() + QStringLiteral("/keep")));
    EXPECT_TRUE(store.corruptCopyPath().isEmpty());
}

// The log reads preferences from inside the error sink; a report made while
// the store is busy must not deadlock on the store.
TEST_F(PreferenceStoreTest, ErrorSinkMayReadTheStore) {
    writeBytes("not json");
    PreferenceStore::setShared(nullptr);
    std::optional<bool> seen;
    int calls = 0;
    QDir().mkpath(QFileInfo(PreferenceStore::defaultFilePath()).absolutePath());
    QFile::copy(file(), PreferenceStore::defaultFilePath());
    setErrorSink([&](std::string_view) {
        ++calls;
        seen = PreferenceStore::shared().getBool("advancedLogging");
    });
    PreferenceStore& shared = PreferenceStore::shared();
    shared.setCommitHookForTesting([] { return false; });
    EXPECT_FALSE(shared.setBool("advancedLogging", true));
    setErrorSink({});
    EXPECT_EQ(calls, 2);  // the damaged file, then the abandoned commit
    EXPECT_EQ(seen, true);
    PreferenceStore::setShared(nullptr);
}

TEST_F(PreferenceStoreTest, EnvironmentSwitchesComeFromTheStore) {
    PreferenceStore store(file());
    const StoredEnvironmentPreferences environment(store);
    EXPECT_FALSE(environment.useDev());
    EXPECT_EQ(environment.devTrelvikUrl(), "");
    store.setString("useDev", "true");
    EXPECT_FALSE(environment.useDev());
    store.setBool("useDev", true);
    store.setString("devTrelvikUrl", "https://127.0.0.1:8443");
    EXPECT_TRUE(environment.useDev());
    EXPECT_EQ(environment.devTrelvikUrl(), "https://127.0.0.1:8443");
}

}  // namespace
}  // namespace korvane
