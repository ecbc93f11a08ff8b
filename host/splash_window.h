#pragma once

// The splash shown while App starts: a frameless window centred on the
// primary screen holding a dark card with rounded corners: the maker's name,
// "Password Manager", the version, a loading text in the user's language and a
// thin bar creeping towards 85 %. Where windows can be translucent (a
// compositing window manager) the card floats with a soft shadow in a
// 600 × 400 window; otherwise the window is the card alone.
//
// The bar and the fades run on the Clock: every 30 ms the bar gains the larger
// of 0.003 and (0.85 - progress) × 0.025 until it reaches 0.85. dismiss() fills
// the bar over 0.12 s, then (animated) waits until 0.15 s and fades out over
// 0.2 s, or closes at once.

#include <QStringList>
#include <QWidget>

#include <memory>

namespace korvane {

class Clock;
class ClockTimer;

class SplashWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int windowWidth = 600;
    static constexpr int windowHeight = 400;
    static constexpr int cardWidth = 520;
    static constexpr int cardHeight = 320;
    static constexpr int barWidth = 264;

    // The splash text of `key` ("version", "loading") for the first of the
    // user's preferred languages (English when the language has none).
    static QString localizedString(const QString& key, const QStringList& preferredLanguages);
    // The next progress value after one tick.
    static double nextProgress(double progress);

    // `translucent`: whether the window may show the shadow around the card.
    SplashWindow(Clock& clock, QStringList preferredLanguages, bool translucent, QWidget* parent = nullptr);
    ~SplashWindow() override;

    // Whether the windowing system can show translucent windows.
    static bool platformComposites();

    // Centres the window on the primary screen, shows it fading in and starts
    // the bar.
    void showSplash();
    // Takes the splash down; a second call does nothing.
    void dismiss(bool animated);

    double progress() const { return currentProgress; }
    int barPixels() const;
    bool isDismissed() const { return dismissed; }

Q_SIGNALS:
    // The window has left the screen for good.
    void finished();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void tick();
    void stepDismissal();
    void finish();

    Clock& clock;
    QStringList languages;
    bool withShadow;
    double currentProgress = 0;
    // The bar width shown while it fills at dismissal; negative before.
    double fillFrom = -1;
    double shownFraction = 0;
    bool dismissed = false;
    bool animatedDismissal = true;
    std::chrono::steady_clock::time_point dismissedAt;
    std::chrono::steady_clock::time_point shownAt;
    std::unique_ptr<ClockTimer> progressTimer;
    std::unique_ptr<ClockTimer> animationTimer;
};

}  // namespace korvane
