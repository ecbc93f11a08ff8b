#include "host/single_instance.h"

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

namespace korvane {
namespace {

class SingleInstanceTest : public testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("instance.socket"));
};

TEST_F(SingleInstanceTest, ALaterLaunchHandsItsArgumentsToTheRunningOne) {
    SingleInstance running(path);
    EXPECT_FALSE(running.handOver({}, 200));
    ASSERT_TRUE(running.listen());
    QSignalSpy received(&running, &SingleInstance::argumentsReceived);
    running.startDelivering();

    const QStringList arguments{QStringLiteral("tessary://oauth/callback?code=x"), QStringLiteral("ünï")};
    // The later launch blocks while it writes: it runs beside this event loop.
    QFuture<bool> handed = QtConcurrent::run([this, arguments] { return SingleInstance(path).handOver(arguments); });
    ASSERT_TRUE(received.wait(5000));
    handed.waitForFinished();
    EXPECT_TRUE(handed.result());
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0][0].toStringList(), arguments);
}

TEST_F(SingleInstanceTest, ReplacesASocketLeftByADeadInstance) {
    {
        SingleInstance dead(path);
        ASSERT_TRUE(dead.listen());
    }
    // A file where the socket was; nobody answers on it.
    SingleInstance next(path);
    EXPECT_FALSE(next.handOver({}, 200));
    EXPECT_TRUE(next.listen());
}

TEST_F(SingleInstanceTest, IgnoresAMessageThatIsNoListOfTexts) {
    SingleInstance running(path);
    ASSERT_TRUE(running.listen());
    QSignalSpy received(&running, &SingleInstance::argumentsReceived);
    running.startDelivering();
    for (const QByteArray& line : {QByteArray("{\"a\":1}\n"), QByteArray("[1]\n"), QByteArray("[\n")}) {
        QLocalSocket socket;
        socket.connectToServer(path);
        ASSERT_TRUE(socket.waitForConnected(2000));
        socket.write(line);
        socket.waitForBytesWritten(2000);
        // The instance closes the connection once it has read the line.
        for (int i = 0; i < 50 && socket.state() != QLocalSocket::UnconnectedState; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            socket.waitForDisconnected(20);
        }
    }
    EXPECT_EQ(received.size(), 0);
}

TEST_F(SingleInstanceTest, KeepsLaunchesThatArriveBeforeDeliveryStarts) {
    SingleInstance running(path);
    ASSERT_TRUE(running.listen());
    QSignalSpy received(&running, &SingleInstance::argumentsReceived);
    QFuture<bool> handed = QtConcurrent::run([this] { return SingleInstance(path).handOver({QStringLiteral("-a")}); });
    QElapsedTimer waited;
    waited.start();
    while (!handed.isFinished() && waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ASSERT_TRUE(handed.isFinished());
    EXPECT_EQ(received.size(), 0);
    running.startDelivering();
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0][0].toStringList(), QStringList{QStringLiteral("-a")});
}

TEST(SingleInstanceLink, FindsTheLinkAmongTheArguments) {
    EXPECT_EQ(SingleInstance::linkIn({}), std::nullopt);
    EXPECT_EQ(SingleInstance::linkIn({QStringLiteral("--verbose")}), std::nullopt);
    EXPECT_EQ(SingleInstance::linkIn({QStringLiteral("http://x")}), std::nullopt);
    EXPECT_EQ(SingleInstance::linkIn({QStringLiteral("-v"), QStringLiteral("TESSARY://a")}),
              QStringLiteral("TESSARY://a"));
}

}  // namespace
}  // namespace korvane
