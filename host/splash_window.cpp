#include "host/splash_window.h"

#include "runtime/clock.h"
#include "shared/theme/theme_install.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#ifndef KORVANE_VERSION
#define KORVANE_VERSION "2025.3"
#endif

namespace korvane {

namespace {

using std::chrono::milliseconds;

constexpr milliseconds tickInterval{30};
constexpr milliseconds frameInterval{16};
constexpr milliseconds fadeInTime{200};
constexpr milliseconds fillTime{120};
constexpr milliseconds fadeOutDelay{150};
constexpr milliseconds fadeOutTime{200};
constexpr double progressLimit = 0.85;

const QColor darkColour(12, 17, 29);
const QColor korvaneGreen = QColor::fromRgbF(0.21f, 0.72f, 0.55f);

struct SplashTexts {
    const char* version;
    const char* loading;
};

const QHash<QString, SplashTexts>& translations() {
    static const QHash<QString, SplashTexts> table{
        {QStringLiteral("en"), {"Version", "Loading application..."}},
        {QStringLiteral("fr"), {"Version", "Chargement de l'application..."}},
        {QStringLiteral("de"), {"Version", "Anwendung wird geladen..."}},
        {QStringLiteral("es"), {"Versión", "Cargando aplicación..."}},
        {QStringLiteral("it"), {"Versione", "Caricamento applicazione..."}},
        {QStringLiteral("nl"), {"Versie", "Applicatie laden..."}},
        {QStringLiteral("pl"), {"Wersja", "Ładowanie aplikacji..."}},
        {QStringLiteral("ru"), {"Версия", "Загрузка приложения..."}},
        {QStringLiteral("sv"), {"Version", "Laddar applikation..."}},
        {QStringLiteral("tr"), {"Sürüm", "Uygulama yükleniyor..."}},
        {QStringLiteral("uk"), {"Версія", "Завантаження програми..."}},
        {QStringLiteral("cs"), {"Verze", "Načítání aplikace..."}},
        {QStringLiteral("hu"), {"Verzió", "Alkalmazás betöltése..."}},
        {QStringLiteral("zh-Hans"), {"版本", "正在加载应用程序..."}},
        {QStringLiteral("zh-Hant"), {"版本", "正在載入應用程式..."}},
    };
    return table;
}

QString textOf(const SplashTexts& texts, const QString& key) {
    if (key == QLatin1String("version")) {
        return QString::fromUtf8(texts.version);
    }
    if (key == QLatin1String("loading")) {
        return QString::fromUtf8(texts.loading);
    }
    return {};
}

double fractionOf(std::chrono::steady_clock::duration elapsed, milliseconds total) {
    return std::clamp(double(std::chrono::duration_cast<milliseconds>(elapsed).count()) / double(total.count()), 0.0,
                      1.0);
}

// Frames of the card's parts, top-left origin, in the card's coordinates.
QRectF cardRect(double x, double bottomY, double width, double height) {
    return {x, SplashWindow::cardHeight - bottomY - height, width, height};
}

}  // namespace

QString SplashWindow::localizedString(const QString& key, const QStringList& preferredLanguages) {
    const QString first = preferredLanguages.isEmpty() ? QStringLiteral("en") : preferredLanguages.first();
    const QString code = first.section(QLatin1Char('-'), 0, 0);
    const auto& table = translations();
    const auto english = [&] { return textOf(table.value(QStringLiteral("en")), key); };
    if (auto found = table.constFind(code); found != table.constEnd() && !textOf(*found, key).isEmpty()) {
        return textOf(*found, key);
    }
    QString chinese;
    if (first.startsWith(QLatin1String("zh-Hans"))) {
        chinese = QStringLiteral("zh-Hans");
    } else if (first.startsWith(QLatin1String("zh-Hant")) || first.startsWith(QLatin1String("zh-TW")) ||
               first.startsWith(QLatin1String("zh-HK"))) {
        chinese = QStringLiteral("zh-Hant");
    }
    if (!chinese.isEmpty()) {
        const QString text = textOf(table.value(chinese), key);
        return text.isEmpty() ? english() : text;
    }
    return english();
}

double SplashWindow::nextProgress(double progress) {
    if (progress >= progressLimit) {
        return progress;
    }
    return progress + std::max(0.003, (progressLimit - progress) * 0.025);
}

bool SplashWindow::platformComposites() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return true;
    }
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) {
        return false;
    }
    xcb_connection_t* connection = x11->connection();
    // A compositing manager owns the selection _NET_WM_CM_S<screen>.
    static constexpr char atomName[] = "_NET_WM_CM_S0";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof atomName - 1, atomName), nullptr);
    if (atom == nullptr) {
        return false;
    }
    const xcb_atom_t selection = atom->atom;
    std::free(atom);
    if (selection == XCB_ATOM_NONE) {
        return false;
    }
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    const bool composited = owner != nullptr && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return composited;
}

SplashWindow::SplashWindow(Clock& splashClock, QStringList preferredLanguages, bool translucent, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      clock(splashClock),
      languages(std::move(preferredLanguages)),
      withShadow(translucent) {
    setObjectName(QStringLiteral("splash"));
    installEmbeddedFonts();
    if (withShadow) {
        setAttribute(Qt::WA_TranslucentBackground);
        setFixedSize(windowWidth, windowHeight);
    } else {
        setFixedSize(cardWidth, cardHeight);
    }
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    progressTimer = clock.periodic(tickInterval, [this] { tick(); });
}

SplashWindow::~SplashWindow() = default;

int SplashWindow::barPixels() const {
    double fraction = currentProgress;
    if (fillFrom >= 0) {
        fraction = fillFrom + (1.0 - fillFrom) * fractionOf(clock.monotonicNow() - dismissedAt, fillTime);
    }
    return int(barWidth * fraction);
}

void SplashWindow::showSplash() {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    shownAt = clock.monotonicNow();
    setWindowOpacity(0.0);
    show();
    raise();
    animationTimer = clock.periodic(frameInterval, [this] {
        const double shown = fractionOf(clock.monotonicNow() - shownAt, fadeInTime);
        setWindowOpacity(shown);
        if (shown >= 1.0) {
            animationTimer.reset();
        }
    });
}

void SplashWindow::tick() {
    const double next = nextProgress(currentProgress);
    if (next != currentProgress) {
        currentProgress = next;
        update();
    }
}

void SplashWindow::dismiss(bool animated) {
    if (dismissed) {
        return;
    }
    dismissed = true;
    animatedDismissal = animated;
    progressTimer.reset();
    fillFrom = currentProgress;
    dismissedAt = clock.monotonicNow();
    animationTimer = clock.periodic(frameInterval, [this] { stepDismissal(); });
}

void SplashWindow::stepDismissal() {
    const auto elapsed = clock.monotonicNow() - dismissedAt;
    update();
    if (!animatedDismissal) {
        // The bar keeps filling only while the window is still there: without a
        // fade the window leaves at once.
        finish();
        return;
    }
    if (elapsed < fadeOutDelay) {
        return;
    }
    const double faded = fractionOf(elapsed - fadeOutDelay, fadeOutTime);
    setWindowOpacity(1.0 - faded);
    if (faded >= 1.0) {
        finish();
    }
}

void SplashWindow::finish() {
    animationTimer.reset();
    hide();
    Q_EMIT finished();
}

void SplashWindow::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF origin = withShadow ? QPointF(40, 40) : QPointF(0, 0);
    const QRectF card(origin, QSizeF(cardWidth, cardHeight));
    if (withShadow) {
        // A soft black shadow 3 points below the card, fading out over 20.
        painter.setPen(Qt::NoPen);
        constexpr int layers = 20;
        for (int i = layers; i >= 1; --i) {
            QColor shade(0, 0, 0);
            shade.setAlphaF(0.4f * 0.12f * float(layers - i + 1) / float(layers));
            painter.setBrush(shade);
            painter.drawRoundedRect(card.translated(0, 3).adjusted(-i, -i, i, i), 12 + i, 12 + i);
        }
    }
    QPainterPath cardPath;
    cardPath.addRoundedRect(card, 12, 12);
    painter.fillPath(cardPath, darkColour);
    painter.setClipPath(cardPath);
    painter.translate(origin);

    const auto drawText = [&painter](const QRectF& frame, const QString& text, int pixelSize, int weight,
                                     double alpha) {
        QFont font(QStringLiteral("Open Sans"));
        font.setPixelSize(pixelSize);
        font.setWeight(QFont::Weight(weight));
        painter.setFont(font);
        QColor colour(Qt::white);
        colour.setAlphaF(float(alpha));
        painter.setPen(colour);
        painter.drawText(frame, Qt::AlignLeft | Qt::AlignVCenter, text);
    };
    drawText(cardRect(228, 255, 264, 30), QStringLiteral("Korvane"), 24, QFont::Bold, 1.0);
    drawText(cardRect(228, 230, 264, 20), QStringLiteral("Password Manager"), 15, QFont::Normal, 0.6);
    drawText(cardRect(228, 209, 264, 16),
             localizedString(QStringLiteral("version"), languages) + QLatin1Char(' ') + QStringLiteral(KORVANE_VERSION),
             11, QFont::Medium, 0.4);
    drawText(cardRect(228, 36, 264, 14), localizedString(QStringLiteral("loading"), languages), 10, QFont::Normal,
             0.45);

    painter.setPen(Qt::NoPen);
    QColor track(Qt::white);
    track.setAlphaF(0.1f);
    painter.setBrush(track);
    painter.drawRoundedRect(cardRect(228, 26, 264, 3), 1.5, 1.5);
    const int bar = barPixels();
    if (bar > 0) {
        painter.setBrush(korvaneGreen);
        painter.drawRoundedRect(cardRect(228, 26, bar, 3), 1.5, 1.5);
    }
}

}  // namespace korvane
