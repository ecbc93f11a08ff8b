#include "shared/theme/theme_install.h"

#include "shared/theme/color_scheme_source.h"
#include "shared/theme/korvane_style.h"
#include "shared/theme/theme_scope.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QToolTip>

namespace korvane {
namespace {

constexpr const char* fontFiles[] = {
    ":/korvane/fonts/OpenSans-Regular.ttf", ":/korvane/fonts/OpenSans-Semibold.ttf",
    ":/korvane/fonts/OpenSans-Bold.ttf",    ":/korvane/fonts/DejaVuSansMono.ttf",
    ":/korvane/fonts/KorvaneIcons.ttf",
};

}  // namespace

QStringList installEmbeddedFonts() {
    static const QStringList families = [] {
        QStringList found;
        for (const char* file : fontFiles) {
            const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
            for (const QString& family : QFontDatabase::applicationFontFamilies(id)) {
                if (!found.contains(family)) {
                    found << family;
                }
            }
        }
        return found;
    }();
    return families;
}

void installApplicationTheme(const AppTheme& theme) {
    // The platform's own palette answers "follow the system" when no portal
    // does; it is gone once the kit's palette is set.
    capturePlatformPalette();
    installEmbeddedFonts();

    QFont font(QString::fromUtf8(kitFontFamily.data(), static_cast<qsizetype>(kitFontFamily.size())));
    font.setPixelSize(14);
    // The same pixels everywhere: no hinting, no sub-pixel colour fringes.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::NoSubpixelAntialias);
    QApplication::setFont(font);

    if (qobject_cast<KorvaneStyle*>(QApplication::style()) == nullptr) {
        QApplication::setStyle(new KorvaneStyle);
    }
    setDefaultAppTheme(theme);
    QApplication::setPalette(kitPalette(theme));
    QToolTip::setPalette(kitPalette(theme));
}

}  // namespace korvane
