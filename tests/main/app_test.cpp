#include "main/app.h"

#include "runtime/binary_messenger.h"
#include "runtime/method_channel.h"
#include "runtime/sqlite/sqlite_database.h"
#include "shared/core/database/app_database.h"
#include "support/async_support.h"

#include <QCoreApplication>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace korvane {
namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class AppStartTest : public ::testing::Test {
protected:
    void SetUp() override { registry::AppDatabase::closeHandle(); }
    void TearDown() override { registry::AppDatabase::closeHandle(); }
};

TEST_F(AppStartTest, AFreshStartCreatesTheRegistryAtVersion81) {
    App app;
    std::unique_ptr<QWidget> view(app.createMainView());
    QCoreApplication::processEvents();
    const auto path = registry::AppDatabase::defaultPath();
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    registry::AppDatabase::closeHandle();
    auto file = sqlite::Database::open(path, sqlite::OpenMode::ReadOnly);
    EXPECT_EQ(file.userVersion(), 81);
    auto tables = file.prepare("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'");
    ASSERT_TRUE(tables.step());
    EXPECT_EQ(tables.columnInt64(0), 7);
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("registryError")), nullptr);
}

TEST_F(AppStartTest, ARegistryOfANewerVersionIsReportedAndLeftAlone) {
    const auto path = registry::AppDatabase::defaultPath();
    std::filesystem::create_directories(path.parent_path());
    {
        auto file = sqlite::Database::open(path, sqlite::OpenMode::ReadWriteCreate);
        file.exec("CREATE TABLE Future(x TEXT); PRAGMA user_version = 82;");
    }
    const auto before = readFile(path);
    App app;
    std::unique_ptr<QWidget> view(app.createMainView());
    QCoreApplication::processEvents();
    const auto* label = view->findChild<QLabel*>(QStringLiteral("registryError"));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->text().contains(QStringLiteral("schema version 82")));
    registry::AppDatabase::closeHandle();
    EXPECT_EQ(readFile(path), before);
}

TEST_F(AppStartTest, AppListensOnTheHostChannels) {
    App app;
    MethodChannel application(app.channels().host(), "net.korvane.authenticator/application");
    const auto docked = test::waitForResult(application.invokeMethod("onDockClicked"));
    EXPECT_TRUE(docked.isSuccess());
    EXPECT_TRUE(docked.value().isNull());
    MethodChannel ombrix(app.channels().host(), "net.korvane.authenticator/ombrix");
    EXPECT_EQ(test::waitForResult(ombrix.invokeMethod("unknownMethod")).value(), ChannelValue(1));
}

}  // namespace
}  // namespace korvane
