#include "shared/helpers/log/log_helper.h"

#include "runtime/clock.h"
#include "runtime/error_sink.h"
#include "shared/core/utils/app_folders.h"
#include "shared/helpers/log/log_helper_testing.h"
#include "shared/services/preferences/preference_store.h"
#include "support/async_support.h"
#include "support/test_environment.h"

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace korvane {
namespace {

using namespace std::chrono_literals;

const std::string rule = "=====================================";
const std::string header = "VXK Logs:\n";
const std::string version = "2025.3.4 build 11";
// 2026-01-01T00:00:00Z
const Clock::TimePoint newYear{std::chrono::seconds(1767225600)};

std::string block(const std::string& date, const std::string& level, const std::string& message) {
    return rule + "\nDate: " + date + "\nLevel: " + level + "\nApp Version: " + version + "\nMessage:\n" + message +
           "\n" + rule + "\n\n";
}

std::string readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return "<missing>";
    }
    return file.readAll().toStdString();
}

std::string logContent() {
    LogHelper::flush();
    return readAll(LogHelper::getLogFilePath());
}

class RecordingUi : public LogFileUi {
public:
    void showSuccessMessage(const QString& text, int seconds) override {
        successes.push_back(text.toStdString() + "/" + std::to_string(seconds));
    }
    void showErrorDialog(const QString& titleKey, const QString& contentKey) override {
        dialogs.push_back(titleKey.toStdString() + "/" + contentKey.toStdString());
    }
    bool openWithDefaultApplication(const QString& path, const QString& mimeType) override {
        opened.push_back(path);
        mimeTypes.push_back(mimeType.toStdString());
        openedContent = readAll(path);
        return openSucceeds;
    }

    std::vector<std::string> successes;
    std::vector<std::string> dialogs;
    std::vector<QString> opened;
    std::vector<std::string> mimeTypes;
    std::string openedContent;
    bool openSucceeds = true;
};

class LogHelperTest : public testing::Test {
protected:
    void SetUp() override {
        // The writer is process-wide: start every test on a closed log in this
        // test's own HOME.
        LogHelper::dispose();
        LogHelper::setClock(&clock);
        LogHelper::setApplicationVersion(version);
        LogHelper::usePreferenceStore(nullptr);
    }

    void TearDown() override {
        log_testing::setBeforeOpenHook({});
        LogHelper::dispose();
        LogHelper::setClock(nullptr);
        LogHelper::usePreferenceStore(nullptr);
        setErrorSink({});
    }

    FakeClock clock{newYear};
};

TEST_F(LogHelperTest, NewLogStartsWithItsFirstLineFollowedByWholeBlocks) {
    EXPECT_FALSE(LogHelper::logFileExist());

    EXPECT_TRUE(LogHelper::writeInLog("VaultService.load - server answered 500"));
    clock.advance(61s);
    EXPECT_TRUE(LogHelper::writeInLog("first line\nsecond line\n\nafter an empty line", LogLevel::warning));
    EXPECT_TRUE(LogHelper::writeInLog("", LogLevel::info));
    EXPECT_TRUE(LogHelper::writeInLog(rule + "\nDate: not a real block", LogLevel::error));

    EXPECT_EQ(logContent(),
              header + block("2026-01-01 00:00:00", "ERROR", "VaultService.load - server answered 500") +
                  block("2026-01-01 00:01:01", "WARNING", "first line\nsecond line\n\nafter an empty line") +
                  block("2026-01-01 00:01:01", "INFO", "") +
                  block("2026-01-01 00:01:01", "ERROR", rule + "\nDate: not a real block"));
    EXPECT_EQ(LogHelper::getLogFilePath(), applicationDocumentsFolder() + QStringLiteral("/logs__macos__.txt"));
    // Only this user may read what the app logs.
    EXPECT_EQ(QFileInfo(LogHelper::getLogFilePath()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
}

TEST_F(LogHelperTest, DebugAndAdvancedBlocksNeedAdvancedLoggingStoredAsTrue) {
    struct Case {
        const char* name;
        std::optional<PreferenceStore::Value> advancedLogging;  // nothing: key absent
        bool useStore;
        bool written;
    };
    const std::vector<Case> cases = {
        {"no preference store yet", std::nullopt, false, false},
        {"key absent", std::nullopt, true, false},
        {"stored false", PreferenceStore::Value(false), true, false},
        {"text \"true\" is not a switch", PreferenceStore::Value(std::string("true")), true, false},
        {"integer 1 is not a switch", PreferenceStore::Value(std::int64_t(1)), true, false},
        {"stored true", PreferenceStore::Value(true), true, true},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PreferenceStore store(test::currentTestHome() + QStringLiteral("/prefs-%1.json").arg(index++));
        if (c.advancedLogging) {
            store.set("advancedLogging", *c.advancedLogging);
        }
        LogHelper::usePreferenceStore(c.useStore ? &store : nullptr);
        LogHelper::dispose();
        QFile::remove(LogHelper::getLogFilePath());

        EXPECT_EQ(LogHelper::writeInLog("Sync.debug - details", LogLevel::debug), c.written);
        EXPECT_EQ(LogHelper::writeAdvanced("Sync.advanced - more details"), c.written);
        // Other levels never depend on the switch.
        EXPECT_TRUE(LogHelper::writeInLog("Sync.run - failed", LogLevel::error));

        std::string expected = header;
        if (c.written) {
            expected += block("2026-01-01 00:00:00", "DEBUG", "Sync.debug - details");
            expected += block("2026-01-01 00:00:00", "INFO", "Sync.advanced - more details");
        }
        expected += block("2026-01-01 00:00:00", "ERROR", "Sync.run - failed");
        EXPECT_EQ(logContent(), expected);
        LogHelper::usePreferenceStore(nullptr);
    }
}

TEST_F(LogHelperTest, DatesAreLocalTimeOfTheCall) {
    struct Case {
        const char* zone;
        Clock::TimePoint when;
        const char* date;
    };
    // 2026-07-01T12:00:00Z falls in summer time on the US east coast.
    const Clock::TimePoint midsummer{std::chrono::seconds(1782907200)};
    const std::vector<Case> cases = {
        {"UTC", newYear, "2026-01-01 00:00:00"},
        {"UTC", midsummer, "2026-07-01 12:00:00"},
        {"EST5EDT,M3.2.0,M11.1.0", newYear, "2025-12-31 19:00:00"},
        {"EST5EDT,M3.2.0,M11.1.0", midsummer, "2026-07-01 08:00:00"},
        {"<+0530>-5:30", newYear, "2026-01-01 05:30:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.date);
        const test::ScopedTimeZone zone(c.zone);
        LogHelper::dispose();
        QFile::remove(LogHelper::getLogFilePath());
        clock.setNow(c.when);

        LogHelper::writeInLog("Clock.tick - check", LogLevel::info);

        EXPECT_EQ(logContent(), header + block(c.date, "INFO", "Clock.tick - check"));
    }
}

TEST_F(LogHelperTest, StartUpKeepsAnExistingLogAndAppendsToIt) {
    EXPECT_TRUE(LogHelper::createLogFile());
    LogHelper::init();
    LogHelper::writeInLog("Run.one - first run");
    LogHelper::dispose();

    // The next start creates nothing new and truncates nothing.
    EXPECT_TRUE(LogHelper::createLogFile());
    LogHelper::init();
    LogHelper::init();
    LogHelper::writeInLog("Run.two - second run");

    EXPECT_EQ(logContent(), header + block("2026-01-01 00:00:00", "ERROR", "Run.one - first run") +
                                block("2026-01-01 00:00:00", "ERROR", "Run.two - second run"));
}

QCoro::Task<> writeSeries(int source, int count) {
    for (int i = 0; i < count; ++i) {
        LogHelper::writeInLog("coroutine " + std::to_string(source) + " entry " + std::to_string(i), LogLevel::info);
        if (i % 7 == 3) {
            QTimer timer;
            timer.setSingleShot(true);
            timer.start(0);
            co_await timer;
        }
    }
}

TEST_F(LogHelperTest, ConcurrentWritersWhileTheFileOpensGiveEveryBlockWholeAndInOrder) {
    // Hold the writer just before it opens the file, so blocks pile up while
    // the log is still opening; none of them may be lost.
    std::promise<void> openingStarted;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    log_testing::setBeforeOpenHook([&openingStarted, released] {
        openingStarted.set_value();
        released.wait();
    });
    LogHelper::installAsErrorSink();

    constexpr int coroutines = 4;
    constexpr int perCoroutine = 200;
    constexpr int threads = 2;
    constexpr int perThread = 100;

    std::vector<QCoro::Task<>> tasks;
    for (int source = 0; source < coroutines; ++source) {
        tasks.push_back(writeSeries(source, perCoroutine));
    }
    openingStarted.get_future().wait();
    std::vector<std::thread> workers;
    for (int source = 0; source < threads; ++source) {
        workers.emplace_back([source] {
            for (int i = 0; i < perThread; ++i) {
                reportError("thread " + std::to_string(source) + " entry " + std::to_string(i));
            }
        });
    }
    EXPECT_FALSE(LogHelper::logFileExist());  // the writer is still opening
    release.set_value();
    for (auto& task : tasks) {
        test::waitForResult(task);
    }
    for (auto& worker : workers) {
        worker.join();
    }

    const std::string content = logContent();
    ASSERT_EQ(content.rfind(header, 0), 0u);
    std::size_t position = header.size();
    std::map<std::string, int> nextEntry;
    int blocks = 0;
    const std::string closing = "\n" + rule + "\n\n";
    while (position < content.size()) {
        std::string opening;
        for (const char* level : {"INFO", "ERROR"}) {
            const std::string candidate = block("2026-01-01 00:00:00", level, "");
            const std::string head = candidate.substr(0, candidate.size() - closing.size());
            if (content.compare(position, head.size(), head) == 0) {
                opening = head;
            }
        }
        ASSERT_FALSE(opening.empty()) << "block " << blocks << " is not whole: " << content.substr(position, 80);
        position += opening.size();
        const std::size_t close = content.find(closing, position);
        ASSERT_NE(close, std::string::npos);
        const std::string message = content.substr(position, close - position);
        position = close + closing.size();

        const std::size_t split = message.find(" entry ");
        ASSERT_NE(split, std::string::npos) << message;
        const std::string source = message.substr(0, split);
        const bool fromCoroutine = source.rfind("coroutine", 0) == 0;
        EXPECT_EQ(opening.find(fromCoroutine ? "Level: INFO" : "Level: ERROR") != std::string::npos, true);
        // Each writer's blocks arrive in the order it wrote them.
        EXPECT_EQ(std::stoi(message.substr(split + 7)), nextEntry[source]) << source;
        ++nextEntry[source];
        ++blocks;
    }
    EXPECT_EQ(blocks, coroutines * perCoroutine + threads * perThread);
    for (int source = 0; source < coroutines; ++source) {
        EXPECT_EQ(nextEntry["coroutine " + std::to_string(source)], perCoroutine);
    }
    for (int source = 0; source < threads; ++source) {
        EXPECT_EQ(nextEntry["thread " + std::to_string(source)], perThread);
    }
}

TEST_F(LogHelperTest, AnUnusableLogFolderNeverReachesTheCallerAndTheNextBlockTriesAgain) {
    // The application-data folder is taken by a plain file: nothing can be
    // created below it (root included).
    const QString folder = QFileInfo(LogHelper::getLogFilePath()).absolutePath();
    QDir().mkpath(QFileInfo(folder).absolutePath());
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    EXPECT_NO_THROW({
        LogHelper::writeInLog("Lost.one - while the folder is unusable");
        LogHelper::flush();
        LogHelper::getLogFile(*std::make_unique<RecordingUi>());
    });
    EXPECT_FALSE(LogHelper::createLogFile());

    ASSERT_TRUE(QFile::remove(folder));
    EXPECT_TRUE(LogHelper::writeInLog("Kept.two - after the folder is back"));
    EXPECT_EQ(logContent(), header + block("2026-01-01 00:00:00", "ERROR", "Kept.two - after the folder is back"));
}

TEST_F(LogHelperTest, ALogFileReplacedByASymbolicLinkIsNotFollowed) {
    const QString target = test::currentTestHome() + QStringLiteral("/elsewhere.txt");
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("untouched\n");
    }
    QDir().mkpath(QFileInfo(LogHelper::getLogFilePath()).absolutePath());
    ASSERT_TRUE(QFile::link(target, LogHelper::getLogFilePath()));

    EXPECT_TRUE(LogHelper::writeInLog("Secret.path - must not land elsewhere"));
    LogHelper::flush();

    EXPECT_EQ(readAll(target), "untouched\n");
}

TEST_F(LogHelperTest, DeletingTheLogStartsAFreshOne) {
    RecordingUi ui;
    LogHelper::writeInLog("Old.entry - before deleting");
    LogHelper::flush();

    LogHelper::deleteLogFile(ui);
    EXPECT_EQ(ui.successes, std::vector<std::string>{"Logs file deleted!/1"});
    EXPECT_TRUE(ui.dialogs.empty());
    EXPECT_EQ(logContent(), header);

    LogHelper::writeInLog("New.entry - after deleting");
    EXPECT_EQ(logContent(), header + block("2026-01-01 00:00:00", "ERROR", "New.entry - after deleting"));

    // Nothing to delete: the dialog, and a fresh log all the same.
    RecordingUi missing;
    LogHelper::dispose();
    ASSERT_TRUE(QFile::remove(LogHelper::getLogFilePath()));
    LogHelper::deleteLogFile(missing);
    EXPECT_TRUE(missing.successes.empty());
    EXPECT_EQ(missing.dialogs, std::vector<std::string>{"lblError/CannotFindTheLogFile"});
    EXPECT_EQ(logContent(), header);
}

TEST_F(LogHelperTest, ViewingHandsOutAPrivateCopyAndLoggingGoesOnInTheLiveFile) {
    PreferenceStore store(test::currentTestHome() + QStringLiteral("/prefs.json"));
    LogHelper::usePreferenceStore(&store);
    RecordingUi ui;
    LogHelper::writeInLog("Before.view - queued just before viewing");

    EXPECT_TRUE(LogHelper::openLogFile(ui));

    ASSERT_EQ(ui.opened.size(), 1u);
    const QString copy = ui.opened.front();
    EXPECT_NE(copy, LogHelper::getLogFilePath());
    EXPECT_EQ(QFileInfo(copy).fileName(), LogHelper::getFileName());
    EXPECT_EQ(ui.mimeTypes.front(), "text/plain");
    const std::string before =
        header + block("2026-01-01 00:00:00", "ERROR", "Before.view - queued just before viewing");
    EXPECT_EQ(ui.openedContent, before);
    EXPECT_EQ(QFileInfo(copy).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    EXPECT_EQ(store.getBool("bypassLock"), std::optional<bool>(true));

    LogHelper::writeInLog("After.view - while the copy is open");
    const std::string after = before + block("2026-01-01 00:00:00", "ERROR", "After.view - while the copy is open");
    EXPECT_EQ(logContent(), after);
    EXPECT_EQ(readAll(copy), before);

    // A viewer that cannot be started: one more try, then the caller hears of
    // it, and the log still works.
    RecordingUi broken;
    broken.openSucceeds = false;
    EXPECT_FALSE(LogHelper::openLogFile(broken));
    EXPECT_EQ(broken.opened.size(), 2u);
    LogHelper::writeInLog("Still.logging - after a failed view");
    EXPECT_EQ(logContent(), after + block("2026-01-01 00:00:00", "ERROR", "Still.logging - after a failed view"));

    // No log at all: the dialog, no viewer.
    RecordingUi missing;
    LogHelper::dispose();
    ASSERT_TRUE(QFile::remove(LogHelper::getLogFilePath()));
    LogHelper::openLogFile(missing);
    EXPECT_TRUE(missing.opened.empty());
    EXPECT_EQ(missing.dialogs, std::vector<std::string>{"lblError/CannotFindTheLogFile"});
}

TEST_F(LogHelperTest, SharingHandsOutTheLiveFileWithEveryQueuedBlock) {
    RecordingUi ui;
    LogHelper::writeInLog("Mail.me - included");

    const std::optional<QString> file = LogHelper::getLogFile(ui);

    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(*file, LogHelper::getLogFilePath());
    EXPECT_EQ(readAll(*file), header + block("2026-01-01 00:00:00", "ERROR", "Mail.me - included"));
    EXPECT_TRUE(ui.dialogs.empty());

    LogHelper::dispose();
    ASSERT_TRUE(QFile::remove(LogHelper::getLogFilePath()));
    EXPECT_EQ(LogHelper::getLogFile(ui), std::nullopt);
    EXPECT_EQ(ui.dialogs, std::vector<std::string>{"lblError/CannotFindTheLogFile"});
}

TEST_F(LogHelperTest, ReportedErrorsLandInTheLogOnceInstalled) {
    LogHelper::installAsErrorSink();

    reportError("Detached.task - socket closed");

    EXPECT_EQ(logContent(), header + block("2026-01-01 00:00:00", "ERROR", "Detached.task - socket closed"));
}

}  // namespace
}  // namespace korvane
