// A dropdown of 5,000 entries: the time to open its menu, and the time of each
// keystroke in its search field from the key press through the debounced
// filter to the repainted menu. The window is shown on Qt's offscreen
// platform; the kit's clock is a fake one, so the 250 ms pause costs nothing
// and only the work on the interface thread is counted. A frame at 60 Hz is
// 16.7 ms. Plain timing: what matters is how long each step holds the thread.

#include "shared/theme/theme_install.h"
#include "shared/theme/theme_scope.h"
#include "shared/widgets/kit/kit_environment.h"
#include "shared/widgets/ui/dropdown/w_dropdown.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Millis = std::chrono::duration<double, std::milli>;
using namespace std::chrono_literals;
constexpr int kEntries = 5000;
constexpr int kRounds = 20;

void print(const char* what, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::printf("  %-34s median %6.2f ms   fastest %6.2f ms   slowest %6.2f ms\n", what, values[values.size() / 2],
                values.front(), values.back());
}

void type(QLineEdit* field, QChar character) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
    QApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(character));
    QApplication::sendEvent(field, &release);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    korvane::installApplicationTheme();
    korvane::FakeClock clock;
    korvane::ScopedKitEnvironment environment(clock, true);

    korvane::ThemeScope window(korvane::appThemeFor(korvane::Brightness::Light));
    window.resize(600, 700);
    auto* layout = new QVBoxLayout(&window);
    auto* dropdown = new korvane::WDropdown(korvane::WDropdownKind::singleSelect, &window);
    dropdown->setSearchEnabled(true);
    std::vector<korvane::WDropdownMenuEntry> entries;
    entries.reserve(kEntries);
    for (int i = 0; i < kEntries; ++i) {
        korvane::WDropdownMenuEntry entry;
        entry.value = QString::number(i);
        entry.label = QStringLiteral("Server %1 in rack %2").arg(i).arg(i % 97);
        entries.push_back(std::move(entry));
    }
    dropdown->setEntries(std::move(entries));
    layout->addWidget(dropdown);
    layout->addStretch(1);
    window.show();
    QApplication::processEvents();

    std::vector<double> opening;
    std::vector<double> keystrokes;
    std::vector<double> clearing;
    const QString query = QStringLiteral("rack 42");
    for (int round = 0; round < kRounds; ++round) {
        auto start = std::chrono::steady_clock::now();
        dropdown->toggleMenu();
        window.repaint();
        dropdown->menu()->repaint();
        opening.push_back(Millis(std::chrono::steady_clock::now() - start).count());

        QLineEdit* field = dropdown->searchField();
        for (QChar character : query) {
            start = std::chrono::steady_clock::now();
            type(field, character);
            clock.advance(korvane::WDropdown::filterDelay);
            dropdown->menu()->repaint();
            keystrokes.push_back(Millis(std::chrono::steady_clock::now() - start).count());
        }
        start = std::chrono::steady_clock::now();
        dropdown->toggleMenu();  // closing resets the filter to every entry
        window.repaint();
        clearing.push_back(Millis(std::chrono::steady_clock::now() - start).count());
    }
    std::printf("dropdown of %d entries (%d rounds, query \"%s\")\n", kEntries, kRounds, qPrintable(query));
    print("open and paint the menu", opening);
    print("keystroke, filter and repaint", keystrokes);
    print("close and reset the filter", clearing);
    return 0;
}
