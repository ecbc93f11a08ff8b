#include "runtime/method_channel.h"

#include "support/error_capture.h"

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <vector>

namespace korvane {
namespace {

using test::ErrorCapture;

QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (const int value : values) {
        out.append(static_cast<char>(value));
    }
    return out;
}

// --- BinaryMessenger ---------------------------------------------------------

TEST(BinaryMessenger, hostAndAppReachEachOtherOnTheSameChannel) {
    BinaryMessenger messenger;
    std::vector<std::string> heard;
    messenger.host().setMessageHandler("korvane/echo", [&](const QByteArray& message, BinaryReply reply) {
        heard.push_back("host:" + message.toStdString());
        reply.send("host saw " + message);
    });
    messenger.app().setMessageHandler("korvane/echo", [&](const QByteArray& message, BinaryReply reply) {
        heard.push_back("app:" + message.toStdString());
        reply.send("app saw " + message);
    });

    const auto fromApp = QCoro::waitFor(messenger.app().send("korvane/echo", "ping"));
    const auto fromHost = QCoro::waitFor(messenger.host().send("korvane/echo", "pong"));

    EXPECT_EQ(fromApp, QByteArray("host saw ping"));
    EXPECT_EQ(fromHost, QByteArray("app saw pong"));
    EXPECT_EQ(heard, (std::vector<std::string>{"host:ping", "app:pong"}));
}

TEST(BinaryMessenger, noHandlerOrNotImplementedGivesNoValue) {
    BinaryMessenger messenger;
    EXPECT_EQ(QCoro::waitFor(messenger.app().send("nobody", "x")), std::nullopt);

    messenger.host().setMessageHandler("declines",
                                       [](const QByteArray&, BinaryReply reply) { reply.notImplemented(); });
    EXPECT_EQ(QCoro::waitFor(messenger.app().send("declines", "x")), std::nullopt);

    messenger.host().setMessageHandler("declines", {});
    EXPECT_FALSE(messenger.host().hasMessageHandler("declines"));
}

TEST(BinaryMessenger, aDroppedReplyGivesNoValueInsteadOfHanging) {
    ErrorCapture errors;
    BinaryMessenger messenger;
    std::optional<BinaryReply> kept;
    messenger.host().setMessageHandler("later", [&](const QByteArray&, BinaryReply reply) { kept = reply; });

    auto task = messenger.app().send("later", "x");
    EXPECT_FALSE(task.isReady());
    kept.reset();

    ASSERT_TRUE(task.isReady());
    EXPECT_EQ(QCoro::waitFor(task), std::nullopt);
    EXPECT_TRUE(errors.contains("\"later\" dropped its reply unanswered"));
}

TEST(BinaryMessenger, aReplyAnswersOnceAndMayComeLater) {
    BinaryMessenger messenger;
    std::optional<BinaryReply> kept;
    messenger.host().setMessageHandler("later", [&](const QByteArray&, BinaryReply reply) { kept = reply; });

    auto task = messenger.app().send("later", "x");
    EXPECT_FALSE(task.isReady());
    const BinaryReply copy = *kept;
    EXPECT_TRUE(copy.send("first"));
    EXPECT_FALSE(kept->send("second"));
    EXPECT_FALSE(kept->notImplemented());
    EXPECT_EQ(QCoro::waitFor(task), QByteArray("first"));
}

TEST(BinaryMessenger, aThrowingHandlerIsReportedAndGivesNoValue) {
    ErrorCapture errors;
    BinaryMessenger messenger;
    messenger.host().setMessageHandler("boom", [](const QByteArray&, BinaryReply) { throw std::runtime_error("bad"); });
    EXPECT_EQ(QCoro::waitFor(messenger.app().send("boom", "x")), std::nullopt);
    EXPECT_TRUE(errors.contains("BinaryMessenger.send - the handler of channel \"boom\" threw: bad"));
}

// --- MethodChannel -----------------------------------------------------------

class MethodChannelTest : public testing::Test {
protected:
    BinaryMessenger messenger;
    MethodChannel hostChannel{messenger.host(), "korvane/window"};
    MethodChannel appChannel{messenger.app(), "korvane/window"};
};

TEST_F(MethodChannelTest, eachSideCallsTheOther) {
    hostChannel.setMethodCallHandler([](const MethodCall& call, MethodResult result) {
        if (call.method == "getTitle") {
            result.success("Korvane");
        } else {
            result.notImplemented();
        }
    });
    appChannel.setMethodCallHandler([](const MethodCall& call, MethodResult result) {
        if (call.method == "onResize") {
            result.success(call.arguments.find("width") ? *call.arguments.find("width") : ChannelValue());
        } else {
            result.notImplemented();
        }
    });

    EXPECT_EQ(QCoro::waitFor(appChannel.invokeMethod("getTitle")), MethodResponse::success("Korvane"));
    EXPECT_EQ(QCoro::waitFor(hostChannel.invokeMethod("onResize", ChannelValue::Map{{"width", 800}})),
              MethodResponse::success(800));
}

TEST_F(MethodChannelTest, aMissingMethodOrHandlerAnswersNotImplemented) {
    EXPECT_TRUE(QCoro::waitFor(appChannel.invokeMethod("anything")).isNotImplemented());

    hostChannel.setMethodCallHandler([](const MethodCall& call, MethodResult result) {
        if (call.method == "known") {
            result.success();
        } else {
            result.notImplemented();
        }
    });
    EXPECT_TRUE(QCoro::waitFor(appChannel.invokeMethod("known")).isSuccess());
    EXPECT_TRUE(QCoro::waitFor(appChannel.invokeMethod("unknown")).isNotImplemented());
}

TEST_F(MethodChannelTest, anErrorAnswerCarriesCodeMessageAndDetails) {
    hostChannel.setMethodCallHandler([](const MethodCall&, MethodResult result) {
        result.error("vault_locked", "The vault is locked", ChannelValue::Map{{"vaultId", 42}});
        result.success("ignored");
    });
    const auto response = QCoro::waitFor(appChannel.invokeMethod("read"));
    ASSERT_TRUE(response.isError());
    EXPECT_EQ(response.error()->code, "vault_locked");
    EXPECT_EQ(response.error()->message, "The vault is locked");
    EXPECT_EQ(response.error()->details, (ChannelValue::Map{{"vaultId", 42}}));
    EXPECT_TRUE(response.value().isNull());
}

TEST_F(MethodChannelTest, anUnansweredCallAnswersNotImplementedAndIsReported) {
    ErrorCapture errors;
    hostChannel.setMethodCallHandler([](const MethodCall&, MethodResult) {});
    EXPECT_TRUE(QCoro::waitFor(appChannel.invokeMethod("forgotten")).isNotImplemented());
    EXPECT_TRUE(errors.contains("channel \"korvane/window\" method \"forgotten\" - the call was dropped unanswered"));
}

TEST_F(MethodChannelTest, aHandlerMayAnswerLater) {
    std::optional<MethodResult> kept;
    hostChannel.setMethodCallHandler([&](const MethodCall&, MethodResult result) { kept = result; });
    auto task = appChannel.invokeMethod("slow");
    EXPECT_FALSE(task.isReady());
    kept->success(1);
    EXPECT_EQ(QCoro::waitFor(task), MethodResponse::success(1));
}

TEST_F(MethodChannelTest, aThrowingHandlerAnswersAnError) {
    ErrorCapture errors;
    hostChannel.setMethodCallHandler([](const MethodCall&, MethodResult) { throw std::runtime_error("disk gone"); });
    const auto response = QCoro::waitFor(appChannel.invokeMethod("save"));
    ASSERT_TRUE(response.isError());
    EXPECT_EQ(response.error()->code, channel_error::handlerException);
    EXPECT_EQ(response.error()->message, "disk gone");
    EXPECT_TRUE(errors.contains("method \"save\" - disk gone"));
}

TEST_F(MethodChannelTest, aMalformedCallAnswersAnError) {
    bool called = false;
    hostChannel.setMethodCallHandler([&](const MethodCall&, MethodResult result) {
        called = true;
        result.success();
    });
    const auto reply = QCoro::waitFor(messenger.app().send("korvane/window", bytes({3, 1, 0, 0, 0, 0})));
    ASSERT_TRUE(reply);
    const auto response = StandardMethodCodec::decodeEnvelope(*reply);
    ASSERT_TRUE(response && response->isError());
    EXPECT_EQ(response->error()->code, channel_error::malformedCall);
    EXPECT_FALSE(called);
}

TEST_F(MethodChannelTest, aMalformedReplyBecomesAnError) {
    messenger.host().setMessageHandler("korvane/window", [](const QByteArray&, BinaryReply reply) {
        reply.send(bytes({9, 9}));
    });
    const auto response = QCoro::waitFor(appChannel.invokeMethod("x"));
    ASSERT_TRUE(response.isError());
    EXPECT_EQ(response.error()->code, channel_error::malformedReply);
}

TEST_F(MethodChannelTest, callsAfterTheChannelIsGoneAnswerNotImplemented) {
    auto doomed = std::make_unique<MethodChannel>(messenger.host(), "korvane/doomed");
    doomed->setMethodCallHandler([](const MethodCall&, MethodResult result) { result.success(); });
    MethodChannel caller(messenger.app(), "korvane/doomed");
    EXPECT_TRUE(QCoro::waitFor(caller.invokeMethod("x")).isSuccess());
    doomed.reset();
    EXPECT_TRUE(QCoro::waitFor(caller.invokeMethod("x")).isNotImplemented());
}

// A handler object with a member coroutine, as host backends are written.
class CoroutineHandler {
public:
    QCoro::Task<MethodResponse> handle(const MethodCall& call) {
        if (call.method == "echoLater") {
            co_await gate.future();
            // `call` must still be valid here, after the suspension.
            co_return MethodResponse::success(ChannelValue::List{call.method, call.arguments});
        }
        if (call.method == "failLater") {
            co_await gate.future();
            throw std::runtime_error("backend failed");
        }
        co_return MethodResponse::notImplemented();
    }

    Completer<void> gate;
};

TEST_F(MethodChannelTest, aMemberCoroutineHandlesCallsAcrossSuspensions) {
    CoroutineHandler handler;
    hostChannel.setMethodCallHandler(&handler, &CoroutineHandler::handle);

    auto echoed = appChannel.invokeMethod("echoLater", std::string(100, 'a'));
    EXPECT_FALSE(echoed.isReady());
    handler.gate.complete();
    EXPECT_EQ(QCoro::waitFor(echoed), MethodResponse::success(ChannelValue::List{"echoLater", std::string(100, 'a')}));

    EXPECT_TRUE(QCoro::waitFor(appChannel.invokeMethod("other")).isNotImplemented());
}

TEST_F(MethodChannelTest, aMemberCoroutineThatThrowsAnswersAnErrorAndIsReported) {
    ErrorCapture errors;
    CoroutineHandler handler;
    hostChannel.setMethodCallHandler(&handler, &CoroutineHandler::handle);

    auto failed = appChannel.invokeMethod("failLater");
    handler.gate.complete();
    const auto response = QCoro::waitFor(failed);
    ASSERT_TRUE(response.isError());
    EXPECT_EQ(response.error()->code, channel_error::handlerException);
    EXPECT_EQ(response.error()->message, "backend failed");
    EXPECT_TRUE(
        errors.contains("MethodChannel.handle - channel \"korvane/window\" method \"failLater\" - backend failed"));
}

}  // namespace
}  // namespace korvane
