#pragma once

// HybridSwap: shows the data of a pending fetch. A skeleton appears only when
// the fetch takes longer than 250 ms and then stays at least 400 ms; while a
// new key's data loads the old data stays, dimmed; a newer fetch makes the
// results of older ones be dropped. New content cross-fades in.

#include "runtime/async.h"
#include "shared/widgets/enum_text.h"
#include "shared/widgets/kit/kit_environment.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace korvane {

class KitAnimation;

enum class HybridSwapPhase { initial, data, stale, skeleton };

template <>
struct EnumNames<HybridSwapPhase> {
    static constexpr std::string_view name = "_Phase";
    static constexpr std::array<std::string_view, 4> members{"initial", "data", "stale", "skeleton"};
};

// The switching half: one keyed child at a time, a new key cross-fading in,
// the same key dimming in place.
class HybridSwapView : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds skeletonDelay{250};
    static constexpr std::chrono::milliseconds minimumSkeletonTime{400};
    static constexpr std::chrono::milliseconds staleFadeTime{180};
    static constexpr std::chrono::milliseconds switchTime{220};
    static constexpr double staleOpacity = 0.45;

    explicit HybridSwapView(QWidget* parent = nullptr);
    ~HybridSwapView() override;

    HybridSwapPhase phase() const { return current; }
    QString childKey() const { return key; }
    QWidget* child() const { return shown; }
    // The shown child's dimming (1 normal, 0.45 stale) and cross-fade (0..1).
    double childOpacity() const;
    double switchProgress() const;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void setPhase(HybridSwapPhase phase) { current = phase; }
    // Shows the child for `childKey`, building it only for a new key.
    void present(const QString& childKey, const std::function<QWidget*()>& build, bool dimmed);

private:
    void applyOpacity();

    HybridSwapPhase current = HybridSwapPhase::initial;
    QString key;
    QPointer<QWidget> shown;
    QPointer<QWidget> leaving;
    KitAnimation* dim;
    KitAnimation* crossFade;
};

template <typename T>
class HybridSwap : public HybridSwapView {
public:
    using Fetch = std::function<QCoro::Task<T>()>;
    using DataBuilder = std::function<QWidget*(const T&)>;
    using SkeletonBuilder = std::function<QWidget*()>;

    HybridSwap(QVariant initialKey, Fetch fetchOperation, DataBuilder dataBuilder, SkeletonBuilder skeletonBuilder,
               QWidget* parent = nullptr)
        : HybridSwapView(parent),
          fetchKey(std::move(initialKey)),
          fetch(std::move(fetchOperation)),
          buildData(std::move(dataBuilder)),
          buildSkeleton(std::move(skeletonBuilder)) {
        present(
            QStringLiteral("initial"), [] { return new QWidget; }, false);
        startFetch(true);
    }

    ~HybridSwap() override {
        skeletonTimer.reset();
        pendingTimer.reset();
    }

    // A key unequal to the last starts a new fetch.
    void setFetchKey(const QVariant& next) {
        if (next == fetchKey) {
            return;
        }
        fetchKey = next;
        startFetch(false);
    }
    void setFetch(Fetch next) { fetch = std::move(next); }

    const std::optional<T>& data() const { return currentData; }
    int fetchGeneration() const { return fetchGen; }
    int dataGeneration() const { return dataGen; }

private:
    void startFetch(bool initial) {
        const int g = ++fetchGen;
        skeletonTimer.reset();
        pendingTimer.reset();
        pendingData.reset();
        if (!initial && currentData && phase() != HybridSwapPhase::skeleton && !kitReducesMotion()) {
            setPhase(HybridSwapPhase::stale);
        }
        skeletonTimer = kitClock().singleShot(skeletonDelay, [this, g] {
            if (fetchGen == g && phase() != HybridSwapPhase::skeleton) {
                setPhase(HybridSwapPhase::skeleton);
                skeletonShownAt = kitClock().monotonicNow();
                rebuild();
            }
        });
        if (!initial) {
            rebuild();
        }
        detach(run(this, g), "HybridSwap.fetch");
    }

    // Awaits one fetch and hands its result on while it is still the latest.
    static QCoro::Task<> run(HybridSwap* self, int g) {
        QPointer<QWidget> alive(self);
        const Fetch call = self->fetch;
        std::optional<T> value;
        bool failed = !call;
        if (call) {
            try {
                QCoro::Task<T> task = call();
                T result = co_await task;
                value.emplace(std::move(result));
            } catch (...) {
                failed = true;  // a failure is not reported further
            }
        }
        if (!alive || self->fetchGen != g) {
            co_return;  // a newer fetch started: this result is dropped
        }
        if (failed) {
            self->onFailure();
        } else {
            self->onDataArrived(std::move(*value));
        }
    }

    void onFailure() {
        skeletonTimer.reset();
        pendingTimer.reset();
        setPhase(currentData ? HybridSwapPhase::data : HybridSwapPhase::initial);
        skeletonShownAt.reset();
        pendingData.reset();
        rebuild();
    }

    void onDataArrived(T value) {
        if (phase() == HybridSwapPhase::skeleton && !kitReducesMotion()) {
            const auto shownFor = skeletonShownAt ? std::chrono::duration_cast<std::chrono::milliseconds>(
                                                        kitClock().monotonicNow() - *skeletonShownAt)
                                                  : std::chrono::milliseconds(0);
            const auto remaining = minimumSkeletonTime - shownFor;
            if (remaining.count() > 0) {
                pendingData.emplace(std::move(value));
                pendingTimer = kitClock().singleShot(remaining, [this] {
                    if (pendingData) {
                        T held = std::move(*pendingData);
                        pendingData.reset();
                        apply(std::move(held));
                    }
                });
                return;
            }
        }
        skeletonTimer.reset();
        apply(std::move(value));
    }

    void apply(T value) {
        currentData.emplace(std::move(value));
        dataGen = fetchGen;
        setPhase(HybridSwapPhase::data);
        skeletonShownAt.reset();
        rebuild();
    }

    void rebuild() {
        switch (phase()) {
            case HybridSwapPhase::initial:
                present(
                    QStringLiteral("initial"), [] { return new QWidget; }, false);
                break;
            case HybridSwapPhase::data:
            case HybridSwapPhase::stale:
                present(
                    QStringLiteral("data-%1").arg(dataGen), [this] { return buildData(*currentData); },
                    phase() == HybridSwapPhase::stale);
                break;
            case HybridSwapPhase::skeleton:
                present(
                    QStringLiteral("skeleton"), [this] { return buildSkeleton ? buildSkeleton() : new QWidget; },
                    false);
                break;
        }
    }

    QVariant fetchKey;
    Fetch fetch;
    DataBuilder buildData;
    SkeletonBuilder buildSkeleton;
    std::optional<T> currentData;
    std::optional<T> pendingData;
    int dataGen = -1;
    int fetchGen = 0;
    std::optional<Clock::Instant> skeletonShownAt;
    std::unique_ptr<ClockTimer> skeletonTimer;
    std::unique_ptr<ClockTimer> pendingTimer;
};

}  // namespace korvane
