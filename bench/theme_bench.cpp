// Switching the theme from light to dark with the developer gallery open: the
// time from the mode change until every page widget has repainted in the new
// colours (the theme change is a jump, not an animation). The gallery window
// is shown on Qt's offscreen platform at 1400×900 with the heaviest page (the
// buttons: 11 kinds × 3 sizes × 4 states, twice) in front; each round switches
// light → dark and back, and only the light → dark half is counted. Plain
// timing: what matters is how long the one switch holds the interface thread.

#include "shared/core/utils/app_state_notifiers.h"
#include "shared/theme/color_scheme_source.h"
#include "shared/theme/theme_install.h"
#include "shared/widgets/gallery/gallery.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using Millis = std::chrono::duration<double, std::milli>;
constexpr int kRounds = 30;

struct Switch {
    double retheme = 0;  // the new theme and palette reach every widget
    double total = 0;    // ... and the whole window has repainted
};

Switch switchTo(korvane::ThemeModeNotifier& mode, korvane::ThemeMode next, QWidget& window) {
    const auto start = std::chrono::steady_clock::now();
    // The palette reaches every widget inside setState; one synchronous paint
    // of the whole window then draws everything in the new colours.
    mode.setState(next);
    const auto rethemed = std::chrono::steady_clock::now();
    window.repaint();
    const auto painted = std::chrono::steady_clock::now();
    return {Millis(rethemed - start).count(), Millis(painted - start).count()};
}

void print(const char* what, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::printf("  %-28s median %6.2f ms   fastest %6.2f ms   slowest %6.2f ms\n", what, values[values.size() / 2],
                values.front(), values.back());
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    korvane::installApplicationTheme();

    korvane::ProviderContainer instance({korvane::colorSchemeSourceProvider.overrideWith([](korvane::ProviderRef&) {
        return std::make_unique<korvane::FixedColorScheme>(korvane::Brightness::Light);
    })});
    auto& mode = instance.read(korvane::themeModeNotifierProvider);
    korvane::GalleryWindow window(instance);
    window.resize(1400, 900);
    window.showPage(QStringLiteral("buttons"));
    window.show();
    QApplication::processEvents();
    window.repaint();

    std::vector<double> retheme;
    std::vector<double> total;
    for (int round = 0; round < kRounds; ++round) {
        const Switch toDark = switchTo(mode, korvane::ThemeMode::dark, window);
        retheme.push_back(toDark.retheme);
        total.push_back(toDark.total);
        switchTo(mode, korvane::ThemeMode::light, window);
    }
    std::printf("theme switch light -> dark with the gallery open (%d rounds)\n", kRounds);
    print("new palette everywhere", retheme);
    print("switch and full repaint", total);
    return 0;
}
