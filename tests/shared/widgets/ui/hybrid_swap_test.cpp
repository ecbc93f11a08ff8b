#include "shared/widgets/ui/hybrid_swap.h"

#include "runtime/shared_future.h"

#include <QCoreApplication>
#include <QLabel>

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace korvane {
namespace {

using namespace std::chrono_literals;

// Fetches whose answers the test gives, by key, at a chosen time.
class HybridSwapTest : public testing::Test {
protected:
    using Swap = HybridSwap<QString>;

    std::unique_ptr<Swap> make(const QString& key) {
        requested.clear();
        auto swap = std::make_unique<Swap>(
            key, [this]() -> QCoro::Task<QString> { return answer(this); },
            [](const QString& value) { return new QLabel(value); }, [] { return new QLabel(QStringLiteral("…")); });
        swap->resize(200, 40);
        return swap;
    }

    // Each fetch waits for its own completer.
    static QCoro::Task<QString> answer(HybridSwapTest* test) {
        Completer<QString> completer;
        test->requested.push_back(completer);
        const auto future = completer.future();
        QString value = co_await future;
        co_return value;
    }

    // A fetch that answers after `delay` on the kit clock.
    static QCoro::Task<QString> after(std::chrono::milliseconds delay, QString value) {
        co_await kitClock().sleep(delay);
        co_return value;
    }

    static QString shownText(const Swap& swap) {
        const auto* label = qobject_cast<const QLabel*>(swap.child());
        return label != nullptr ? label->text() : QString();
    }

    void step(std::chrono::milliseconds by) {
        clock.advance(by);
        QCoreApplication::processEvents();
    }

    FakeClock clock;
    ScopedKitEnvironment environment{clock};
    std::vector<Completer<QString>> requested;
};

TEST_F(HybridSwapTest, AFetchOf300msShowsTheSkeletonAt250AndTheDataAt650) {
    Swap swap(
        1, [] { return after(300ms, QStringLiteral("vaults")); }, [](const QString& v) { return new QLabel(v); },
        [] { return new QLabel(QStringLiteral("…")); });
    EXPECT_EQ(swap.phase(), HybridSwapPhase::initial);
    step(249ms);
    EXPECT_EQ(swap.phase(), HybridSwapPhase::initial);
    step(1ms);
    EXPECT_EQ(swap.phase(), HybridSwapPhase::skeleton);
    EXPECT_EQ(swap.childKey(), QStringLiteral("skeleton"));
    step(399ms);  // 649: the answer came at 300 and waits
    EXPECT_EQ(swap.phase(), HybridSwapPhase::skeleton);
    step(1ms);
    EXPECT_EQ(swap.phase(), HybridSwapPhase::data);
    EXPECT_EQ(shownText(swap), QStringLiteral("vaults"));
    EXPECT_EQ(swap.childKey(), QStringLiteral("data-1"));
}

TEST_F(HybridSwapTest, AnAnswerWithin250msNeverShowsASkeleton) {
    auto swap = make(QStringLiteral("a"));
    step(200ms);
    requested.at(0).complete(QStringLiteral("first"));
    QCoreApplication::processEvents();
    EXPECT_EQ(swap->phase(), HybridSwapPhase::data);
    step(1000ms);
    EXPECT_EQ(swap->phase(), HybridSwapPhase::data);
    EXPECT_EQ(shownText(*swap), QStringLiteral("first"));
}

TEST_F(HybridSwapTest, AfterThreeQuickKeyChangesOnlyTheLastResultShows) {
    auto swap = make(QStringLiteral("a"));
    requested.at(0).complete(QStringLiteral("a-data"));
    QCoreApplication::processEvents();
    swap->setFetchKey(QStringLiteral("b"));
    EXPECT_EQ(swap->phase(), HybridSwapPhase::stale);  // the old data dims at once
    EXPECT_EQ(swap->childKey(), QStringLiteral("data-1"));
    swap->setFetchKey(QStringLiteral("c"));
    swap->setFetchKey(QStringLiteral("d"));
    ASSERT_EQ(requested.size(), 4u);
    // The last answers first; the older ones arrive later and are dropped.
    requested[3].complete(QStringLiteral("d-data"));
    QCoreApplication::processEvents();
    EXPECT_EQ(shownText(*swap), QStringLiteral("d-data"));
    requested[1].complete(QStringLiteral("b-data"));
    requested[2].complete(QStringLiteral("c-data"));
    QCoreApplication::processEvents();
    step(1000ms);
    EXPECT_EQ(shownText(*swap), QStringLiteral("d-data"));
    EXPECT_EQ(swap->dataGeneration(), 4);
    // An equal key starts nothing.
    swap->setFetchKey(QStringLiteral("d"));
    EXPECT_EQ(requested.size(), 4u);
}

TEST_F(HybridSwapTest, StaleDataDimsInPlaceAndNewDataCrossFades) {
    auto swap = make(QStringLiteral("a"));
    requested.at(0).complete(QStringLiteral("a-data"));
    QCoreApplication::processEvents();
    QWidget* before = swap->child();
    swap->setFetchKey(QStringLiteral("b"));
    EXPECT_EQ(swap->child(), before);
    step(180ms);
    EXPECT_DOUBLE_EQ(swap->childOpacity(), HybridSwapView::staleOpacity);
    requested.at(1).complete(QStringLiteral("b-data"));
    QCoreApplication::processEvents();
    EXPECT_NE(swap->child(), before);
    EXPECT_EQ(swap->switchProgress(), 0.0);
    step(220ms);
    EXPECT_EQ(swap->switchProgress(), 1.0);
    EXPECT_EQ(swap->childOpacity(), 1.0);
}

TEST_F(HybridSwapTest, StaleTooLongBecomesASkeletonHeldItsMinimumTime) {
    auto swap = make(QStringLiteral("a"));
    requested.at(0).complete(QStringLiteral("a-data"));
    QCoreApplication::processEvents();
    swap->setFetchKey(QStringLiteral("b"));
    step(250ms);
    EXPECT_EQ(swap->phase(), HybridSwapPhase::skeleton);
    step(100ms);
    requested.at(1).complete(QStringLiteral("b-data"));
    QCoreApplication::processEvents();
    EXPECT_EQ(swap->phase(), HybridSwapPhase::skeleton);
    step(299ms);
    EXPECT_EQ(swap->phase(), HybridSwapPhase::skeleton);
    step(1ms);
    EXPECT_EQ(shownText(*swap), QStringLiteral("b-data"));
}

TEST_F(HybridSwapTest, AFailingFirstFetchLeavesTheEmptyViewAfterTheSkeleton) {
    auto swap = make(QStringLiteral("a"));
    step(300ms);
    EXPECT_EQ(swap->phase(), HybridSwapPhase::skeleton);
    requested.at(0).completeError(std::runtime_error("offline"));
    QCoreApplication::processEvents();
    EXPECT_EQ(swap->phase(), HybridSwapPhase::initial);
    EXPECT_EQ(swap->childKey(), QStringLiteral("initial"));
    step(220ms);  // the cross-fade ends; nothing else is pending
    EXPECT_EQ(clock.pendingTimers(), 0u);

    // A failure with data keeps the data.
    swap->setFetchKey(QStringLiteral("b"));
    requested.at(1).complete(QStringLiteral("b-data"));
    QCoreApplication::processEvents();
    step(1000ms);
    swap->setFetchKey(QStringLiteral("c"));
    requested.at(2).completeError(std::runtime_error("offline"));
    QCoreApplication::processEvents();
    EXPECT_EQ(swap->phase(), HybridSwapPhase::data);
    EXPECT_EQ(shownText(*swap), QStringLiteral("b-data"));
}

TEST_F(HybridSwapTest, AFetchThatThrowsAtOnceCountsAsAFailure) {
    Swap swap(
        1, []() -> QCoro::Task<QString> { throw std::runtime_error("no client"); },
        [](const QString& v) { return new QLabel(v); }, [] { return new QLabel(QStringLiteral("…")); });
    QCoreApplication::processEvents();
    EXPECT_EQ(swap.phase(), HybridSwapPhase::initial);
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST_F(HybridSwapTest, WithReducedMotionNothingGoesStaleAndTheSkeletonIsNotHeld) {
    environment.motion().set(true);
    auto swap = make(QStringLiteral("a"));
    requested.at(0).complete(QStringLiteral("a-data"));
    QCoreApplication::processEvents();
    swap->setFetchKey(QStringLiteral("b"));
    EXPECT_EQ(swap->phase(), HybridSwapPhase::data);
    step(260ms);
    EXPECT_EQ(swap->phase(), HybridSwapPhase::skeleton);
    requested.at(1).complete(QStringLiteral("b-data"));
    QCoreApplication::processEvents();
    EXPECT_EQ(shownText(*swap), QStringLiteral("b-data"));
    EXPECT_EQ(swap->switchProgress(), 1.0);  // no cross-fade
}

TEST_F(HybridSwapTest, RemovedWhileFetchingDropsTheResult) {
    auto swap = make(QStringLiteral("a"));
    swap.reset();
    EXPECT_EQ(clock.pendingTimers(), 0u);
    requested.at(0).complete(QStringLiteral("late"));
    QCoreApplication::processEvents();
    EXPECT_EQ(enumText(HybridSwapPhase::stale), "_Phase.stale");
}

}  // namespace
}  // namespace korvane
