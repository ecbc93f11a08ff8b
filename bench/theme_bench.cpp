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

double switchTo(korvane::ThemeModeNotifier& mode, korvane::ThemeMode next, QWidget& window) {
    const auto start = std::chrono::steady_clock::now();
    // The palette reaches every widget inside setState; one synchronous paint
    // of the whole window then draws everything in the new colours.
    mode.setState(next);
    window.repaint();
    return Millis(std::chrono::steady_clock::now() - start).count();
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

    std::vector<double> toDark;
    for (int round = 0; round < kRounds; ++round) {
        toDark.push_back(switchTo(mode, korvane::ThemeMode::dark, window));
        switchTo(mode, korvane::ThemeMode::light, window);
    }
    std::sort(toDark.begin(), toDark.end());
    std::printf("theme switch light -> dark with the gallery open (%d rounds)\n", kRounds);
    std::printf("  median   %.2f ms\n", toDark[toDark.size() / 2]);
    std::printf("  fastest  %.2f ms\n", toDark.front());
    std::printf("  slowest  %.2f ms\n", toDark.back());
    return 0;
}
