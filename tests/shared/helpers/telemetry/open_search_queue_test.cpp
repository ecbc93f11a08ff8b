#include "shared/helpers/telemetry/open_search_queue.h"

#include "runtime/bounded_json.h"
#include "support/async_support.h"
#include "support/log_reader.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace korvane {
namespace {

using nlohmann::ordered_json;
using test::waitForResult;

ordered_json numbered(int n) {
    return ordered_json{{"n", n}};
}

std::string readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

void writeFile(const QString& path, const std::string& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content.data(), qint64(content.size()));
}

class OpenSearchQueueTest : public testing::Test {
public:
    void SetUp() override {
        cache = test::currentTestHome() + QStringLiteral("/cache");
        queue = makeQueue();
        file = queue->filePath("feature_events");
    }

    std::unique_ptr<OpenSearchQueue> makeQueue() {
        return std::make_unique<OpenSearchQueue>(
            cache, [] { return false; }, nullptr, clock);
    }

    void record(int n, const std::string& index = "feature_events") {
        waitForResult(queue->writeOpenSearchEvent(numbered(n), index));
    }

    // What a queue file holds now; null when it is missing or holds no JSON.
    static ordered_json onDisk(const QString& path) {
        if (!QFileInfo::exists(path)) {
            return nullptr;
        }
        return json::parseOrdered(readFile(path)).value_or(ordered_json());
    }

    static ordered_json numbers(std::initializer_list<int> values) {
        ordered_json array = ordered_json::array();
        for (const int n : values) {
            array.push_back(numbered(n));
        }
        return array;
    }

    test::LogScope logScope;
    FakeClock clock;
    QString cache;
    std::unique_ptr<OpenSearchQueue> queue;
    QString file;
};

TEST_F(OpenSearchQueueTest, EventsGatherUntilTheDelayPassesAndGoOutInOneWrite) {
    // A second queue of the same folder shares the writer: its flush waits for
    // everything handed over so far without handing over the first queue's
    // pending events.
    const auto observer = makeQueue();

    record(0);
    clock.advance(OpenSearchQueue::kWriteDelay - std::chrono::milliseconds(1));
    record(1);
    record(2);
    observer->flush();
    EXPECT_FALSE(QFileInfo::exists(file));

    clock.advance(std::chrono::milliseconds(1));
    observer->flush();
    EXPECT_EQ(onDisk(file), numbers({0, 1, 2}));

    // The next event arms the delay again.
    record(3);
    observer->flush();
    EXPECT_EQ(onDisk(file), numbers({0, 1, 2}));
    clock.advance(OpenSearchQueue::kWriteDelay);
    observer->flush();
    EXPECT_EQ(onDisk(file), numbers({0, 1, 2, 3}));
    EXPECT_EQ(clock.pendingTimers(), 0U);
}

TEST_F(OpenSearchQueueTest, EventsStillPendingAreWrittenWhenTheQueueGoes) {
    for (int n = 0; n < 5; ++n) {
        record(n, n % 2 == 0 ? "feature_events" : "general_events");
    }
    const QString general = queue->filePath("general_events");
    EXPECT_FALSE(QFileInfo::exists(file));

    queue.reset();

    EXPECT_EQ(onDisk(file), numbers({0, 2, 4}));
    EXPECT_EQ(onDisk(general), numbers({1, 3}));
    EXPECT_EQ(clock.pendingTimers(), 0U);
}

TEST_F(OpenSearchQueueTest, AQueueFileLeftByAnEarlierRunIsAppendedTo) {
    struct Case {
        const char* name;
        std::string earlier;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"array as written", R"([{"n":-2,"a":true},{"n":-1}])", R"([{"n":-2,"a":true},{"n":-1},{"n":7}])"},
        {"array with a trailing comma", "[{\"n\":-1},\n]", R"([{"n":-1},{"n":7}])"},
        {"empty array", "[]", R"([{"n":7}])"},
        {"object instead of an array", R"({"n":-1})", R"([{"n":7}])"},
        {"no JSON", "not json", R"([{"n":7}])"},
        {"empty file", "", R"([{"n":7}])"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        queue.reset();
        writeFile(file, c.earlier);
        queue = makeQueue();

        record(7);
        queue->flush();

        // Compact, as the writer of the earlier run left it.
        EXPECT_EQ(readFile(file), c.expected);
    }
}

TEST_F(OpenSearchQueueTest, AFileChangedByAnyoneElseIsReadAgainBeforeTheNextWrite) {
    struct Case {
        const char* name;
        std::function<void(const QString&)> change;
        ordered_json expected;
    };
    const std::vector<Case> cases = {
        {"deleted", [](const QString& path) { QFile::remove(path); }, numbers({2})},
        {"replaced by another array", [](const QString& path) { writeFile(path, R"([{"n":10},{"n":11},{"n":12}])"); },
         numbers({10, 11, 12, 2})},
        {"replaced by an object", [](const QString& path) { writeFile(path, R"({"other":"content"})"); }, numbers({2})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(file);
        record(0);
        record(1);
        queue->flush();
        ASSERT_EQ(onDisk(file), numbers({0, 1}));

        c.change(file);
        record(2);
        queue->flush();

        EXPECT_EQ(onDisk(file), c.expected);
    }
}

TEST_F(OpenSearchQueueTest, ReadingTakesPendingEventsAndTheNextEventStartsANewFile) {
    record(0);
    record(1);
    record(2, "general_events");

    const auto indexes = queue->readOpenSearchEvents();

    ASSERT_TRUE(indexes.has_value());
    ASSERT_EQ(indexes->size(), 2U);
    EXPECT_EQ((*indexes)[0].name, "feature_events");
    EXPECT_EQ((*indexes)[0].events, (std::vector<ordered_json>{numbered(0), numbered(1)}));
    EXPECT_EQ((*indexes)[1].name, "general_events");
    EXPECT_TRUE(QDir(queue->folder()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // The events read are gone for good, also from the writer's memory.
    record(3);
    queue->flush();
    EXPECT_EQ(onDisk(file), numbers({3}));
}

TEST_F(OpenSearchQueueTest, AFailedWriteIsLoggedAndTheQueueGoesOn) {
    // The queue folder's place is taken by a file.
    writeFile(cache + QStringLiteral("/open_search"), "in the way");
    record(0);
    queue->flush();
    EXPECT_NE(test::logText().find("Error writing OpenSearch data: "), std::string::npos);

    QFile::remove(cache + QStringLiteral("/open_search"));
    record(1);
    queue->flush();
    EXPECT_EQ(onDisk(file), numbers({1}));
}

}  // namespace
}  // namespace korvane
