#include "runtime/window_bus.h"

#include "support/error_capture.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace korvane {
namespace {

using namespace std::chrono_literals;

class WindowBusTest : public testing::Test {
protected:
    static void deliverQueued() { QCoreApplication::processEvents(); }

    FakeClock clock;
    WindowBus bus;
};

TEST_F(WindowBusTest, deliversThroughTheEventLoopWithTheSendersId) {
    std::vector<std::pair<WindowBus::WindowId, std::string>> heard;
    const auto window =
        bus.registerWindow(2, [&](WindowBus::WindowId from, const MethodCall& call, MethodResult result) {
            heard.emplace_back(from, call.method);
            result.success(call.arguments);
        });

    auto task = bus.invoke(1, 2, "focusEntry", ChannelValue::Map{{"entryId", "e-1"}}, 5s, clock);
    EXPECT_TRUE(heard.empty()) << "delivered inside invoke()";
    EXPECT_FALSE(task.isReady());

    deliverQueued();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], (std::pair<WindowBus::WindowId, std::string>{1, "focusEntry"}));
    ASSERT_TRUE(task.isReady());
    EXPECT_EQ(QCoro::waitFor(task), MethodResponse::success(ChannelValue::Map{{"entryId", "e-1"}}));
    EXPECT_EQ(clock.pendingTimers(), 0u) << "the time-out outlived the answer";
}

TEST_F(WindowBusTest, anUnknownWindowAnswersAnError) {
    auto task = bus.invoke(1, 99, "ping", {}, 5s, clock);
    const auto response = QCoro::waitFor(task);
    ASSERT_TRUE(response.isError());
    EXPECT_EQ(response.error()->code, WindowBus::windowNotFoundCode);
}

TEST_F(WindowBusTest, aWindowThatLeavesBeforeDeliveryIsNotFound) {
    bool called = false;
    auto window = bus.registerWindow(2, [&](WindowBus::WindowId, const MethodCall&, MethodResult result) {
        called = true;
        result.success();
    });
    auto task = bus.invoke(1, 2, "ping", {}, 5s, clock);
    window.cancel();
    EXPECT_FALSE(bus.hasWindow(2));
    const auto response = QCoro::waitFor(task);
    EXPECT_FALSE(called);
    ASSERT_TRUE(response.isError());
    EXPECT_EQ(response.error()->code, WindowBus::windowNotFoundCode);
}

TEST_F(WindowBusTest, endingAReplacedRegistrationKeepsTheNewerOne) {
    auto first =
        bus.registerWindow(2, [](WindowBus::WindowId, const MethodCall&, MethodResult result) { result.success(1); });
    auto second =
        bus.registerWindow(2, [](WindowBus::WindowId, const MethodCall&, MethodResult result) { result.success(2); });
    first.cancel();
    EXPECT_EQ(QCoro::waitFor(bus.invoke(1, 2, "which", {}, 5s, clock)), MethodResponse::success(2));
}

TEST_F(WindowBusTest, timesOutAndDropsTheLateAnswer) {
    std::optional<MethodResult> kept;
    const auto window =
        bus.registerWindow(2, [&](WindowBus::WindowId, const MethodCall&, MethodResult result) { kept = result; });

    auto task = bus.invoke(1, 2, "slow", {}, 500ms, clock);
    deliverQueued();
    ASSERT_TRUE(kept);
    clock.advance(499ms);
    EXPECT_FALSE(task.isReady());
    clock.advance(1ms);
    ASSERT_TRUE(task.isReady());

    kept->success("too late");
    const auto response = QCoro::waitFor(task);
    ASSERT_TRUE(response.isError());
    EXPECT_EQ(response.error()->code, WindowBus::timeoutCode);
}

TEST_F(WindowBusTest, anUnansweredCallAnswersNotImplemented) {
    test::ErrorCapture errors;
    const auto window = bus.registerWindow(2, [](WindowBus::WindowId, const MethodCall&, MethodResult) {});
    EXPECT_TRUE(QCoro::waitFor(bus.invoke(1, 2, "ignored", {}, 5s, clock)).isNotImplemented());
    EXPECT_TRUE(errors.contains("WindowBus.invoke - window 2 method \"ignored\" - the call was dropped unanswered"));
}

TEST_F(WindowBusTest, callsStillQueuedWhenTheBusEndsAreNotFound) {
    auto ownBus = std::make_unique<WindowBus>();
    auto window = ownBus->registerWindow(
        2, [](WindowBus::WindowId, const MethodCall&, MethodResult result) { result.success(); });
    auto task = ownBus->invoke(1, 2, "ping", {}, 5s, clock);
    ownBus.reset();
    ASSERT_TRUE(task.isReady());
    const auto response = QCoro::waitFor(task);
    ASSERT_TRUE(response.isError());
    EXPECT_EQ(response.error()->code, WindowBus::windowNotFoundCode);
    window.cancel();
}

}  // namespace
}  // namespace korvane
