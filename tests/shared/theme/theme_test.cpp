#include "shared/core/utils/app_state_notifiers.h"
#include "shared/theme/color_scheme_source.h"
#include "shared/theme/korvane_style.h"
#include "shared/theme/theme_colors.h"
#include "shared/theme/theme_install.h"
#include "shared/theme/theme_scope.h"
#include "shared/theme/w_colors.h"

#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace korvane {
namespace {

// One instance's providers, with the platform answering `platform`.
class ThemeInstance {
public:
    explicit ThemeInstance(Brightness platform = Brightness::Light)
        : container({colorSchemeSourceProvider.overrideWith(
              [platform](ProviderRef&) { return std::make_unique<FixedColorScheme>(platform); })}) {}

    ProviderContainer& providers() { return container; }
    void setMode(ThemeMode mode) { container.read(themeModeNotifierProvider).setState(mode); }
    FixedColorScheme& platform() { return static_cast<FixedColorScheme&>(container.read(colorSchemeSourceProvider)); }

private:
    ProviderContainer container;
};

TEST(ThemeColors, TheModePicksTheSet) {
    const struct {
        ThemeMode mode;
        Brightness platform;
        bool dark;
    } cases[] = {
        {ThemeMode::light, Brightness::Dark, false},
        {ThemeMode::dark, Brightness::Light, true},
        {ThemeMode::system, Brightness::Dark, true},
        {ThemeMode::system, Brightness::Light, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode) * 10 + static_cast<int>(c.platform));
        ThemeInstance instance(c.platform);
        instance.setMode(c.mode);
        auto colors = instance.providers().watch(themeColorsProvider);
        EXPECT_EQ(colors->isDark(), c.dark);
        EXPECT_EQ(colors->state(), c.dark ? darkBlueColors() : lightColors());
        EXPECT_EQ(colors->state().accentBrand, c.dark ? 0xFF0A7FE6u : 0xFF0068C3u);
        EXPECT_EQ(colors->state().surface, c.dark ? 0xFF161B26u : 0xFFFFFFFFu);
    }
}

TEST(ThemeColors, StartsLightAndFollowsModeChanges) {
    ThemeInstance instance;
    auto colors = instance.providers().watch(themeColorsProvider);
    EXPECT_FALSE(colors->isDark());
    int changes = 0;
    const Subscription counting = colors->listen([&](const WSemanticColors&, const WSemanticColors&) { ++changes; });
    instance.setMode(ThemeMode::dark);
    EXPECT_TRUE(colors->isDark());
    instance.setMode(ThemeMode::light);
    EXPECT_FALSE(colors->isDark());
    EXPECT_EQ(changes, 2);
}

TEST(ThemeColors, APlatformChangeAloneWaitsForTheRootToPassItOn) {
    ThemeInstance instance(Brightness::Light);
    instance.setMode(ThemeMode::system);
    auto colors = instance.providers().watch(themeColorsProvider);
    instance.platform().set(Brightness::Dark);
    EXPECT_FALSE(colors->isDark());
    colors->platformBrightnessChanged();
    EXPECT_TRUE(colors->isDark());

    // Outside "system" the platform does not count.
    instance.setMode(ThemeMode::light);
    colors->platformBrightnessChanged();
    EXPECT_FALSE(colors->isDark());
}

TEST(ColorSchemeSource, ThePortalDecidesWhenItHasAPreferenceElseThePalette) {
    const QColor darkWindow(0x20, 0x20, 0x20);
    const QColor lightWindow(0xEF, 0xEF, 0xEF);
    const struct {
        std::optional<std::uint32_t> portal;
        QColor window;
        Brightness expected;
    } cases[] = {
        {1u, lightWindow, Brightness::Dark},          {2u, darkWindow, Brightness::Light},
        {0u, darkWindow, Brightness::Dark},           {0u, lightWindow, Brightness::Light},
        {std::nullopt, darkWindow, Brightness::Dark}, {std::nullopt, QColor(), Brightness::Light},
        {7u, darkWindow, Brightness::Dark},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(brightnessFrom(c.portal, c.window), c.expected)
            << (c.portal ? static_cast<int>(*c.portal) : -1) << " " << c.window.name().toStdString();
    }
}

// WColors getters as the design lists them.
TEST(WColors, AnswersFromTheInstanceThemeBeforeAnyWindowExists) {
    const struct {
        const char* name;
        WColor (*getter)(ProviderContainer&);
        WColor light;
        WColor dark;
    } table[] = {
        {"fill100", &WColors::fill100, 0xFFFFFFFF, 0xFF161B26},
        {"fill200", &WColors::fill200, 0xFFF9F9F9, 0xFF0C111D},
        {"fill500", &WColors::fill500, 0xFFE2E2E2, 0xFF272E3C},
        {"fillBrand100", &WColors::fillBrand100, 0xFFFAFCFF, 0xFF101D2F},
        {"border200", &WColors::border200, 0xFFD9D9D9, 0xFF2F3441},
        {"text100", &WColors::text100, 0xFF999999, 0xFF73767D},
        {"text400", &WColors::text400, 0xFF0D0D0D, 0xFFFFFFFF},
        {"accentBrand100", &WColors::accentBrand100, 0xFFE7F7FE, 0xFF01131C},
        {"accentBrand300", &WColors::accentBrand300, 0xFF54B6F8, 0xFF065C98},
        {"accentBrand600", &WColors::accentBrand600, 0xFF022131, 0xFF93DBFB},
        {"accentDanger100", &WColors::accentDanger100, 0xFFFFE0E0, 0xFF280101},
        {"accentDanger300", &WColors::accentDanger300, 0xFFF85454, 0xFF980606},
        {"accentDanger600", &WColors::accentDanger600, 0xFF530303, 0xFFFB9393},
        {"accentWarning100", &WColors::accentWarning100, 0xFFFFEEDB, 0xFF361D02},
        {"accentWarning300", &WColors::accentWarning300, 0xFFFFB057, 0xFF985106},
        {"accentWarning400", &WColors::accentWarning400, 0xFFFF8800, 0xFFE67C0A},
        {"accentWarning600", &WColors::accentWarning600, 0xFF844706, 0xFFFBC993},
        {"accentCaution100", &WColors::accentCaution100, 0xFFFFF8D6, 0xFF322C01},
        {"accentCaution300", &WColors::accentCaution300, 0xFFF6D623, 0xFF988706},
        {"accentCaution600", &WColors::accentCaution600, 0xFF312C02, 0xFFFBEF93},
        {"accentSuccess400", &WColors::accentSuccess400, 0xFF0FB800, 0xFF3FBF08},
        {"accentUpdate100", &WColors::accentUpdate100, 0xFFF5F3FF, 0xFF1A0230},
        {"accentUpdate300", &WColors::accentUpdate300, 0xFFA020F0, 0xFF7C3AED},
        {"accentUpdate600", &WColors::accentUpdate600, 0xFF4C1D95, 0xFFD8B4FE},
        {"productsZarvixLogo", &WColors::productsZarvixLogo, 0xFFFF1131, 0xFFFF1131},
    };
    ThemeInstance instance;
    // No window, no navigator context: the getters still answer.
    for (const bool dark : {false, true}) {
        instance.setMode(dark ? ThemeMode::dark : ThemeMode::light);
        for (const auto& entry : table) {
            EXPECT_EQ(entry.getter(instance.providers()), dark ? entry.dark : entry.light)
                << entry.name << (dark ? " dark" : " light");
        }
    }
    EXPECT_EQ(std::size(table), 25u);
}

TEST(WColors, FifteenGettersCarryTheValuesOfARole) {
    ThemeInstance instance;
    for (const bool dark : {false, true}) {
        instance.setMode(dark ? ThemeMode::dark : ThemeMode::light);
        const WSemanticColors roles = dark ? darkBlueColors() : lightColors();
        ProviderContainer& p = instance.providers();
        EXPECT_EQ(WColors::fill100(p), roles.surface);
        EXPECT_EQ(WColors::fill200(p), roles.fieldFill);
        EXPECT_EQ(WColors::fill500(p), roles.disabledFill);
        EXPECT_EQ(WColors::fillBrand100(p), roles.fillBrandSubtle);
        EXPECT_EQ(WColors::border200(p), roles.borderDefault);
        EXPECT_EQ(WColors::text100(p), roles.textTertiary);
        EXPECT_EQ(WColors::text400(p), roles.textStrong);
        EXPECT_EQ(WColors::accentSuccess400(p), roles.accentSuccess);
        EXPECT_EQ(WColors::accentWarning400(p), roles.accentWarning);
        EXPECT_EQ(WColors::accentBrand100(p), roles.accentBrand100);
        EXPECT_EQ(WColors::accentBrand300(p), roles.accentBrand300);
        EXPECT_EQ(WColors::accentBrand600(p), roles.accentBrand600);
        EXPECT_EQ(WColors::accentDanger100(p), roles.accentDanger100);
        EXPECT_EQ(WColors::accentWarning100(p), roles.accentWarning100);
        EXPECT_EQ(WColors::accentCaution100(p), roles.accentCaution100);
    }
}

class ThemeScopes : public testing::Test {
protected:
    static void SetUpTestSuite() { installApplicationTheme(); }
};

TEST_F(ThemeScopes, AWidgetInTheNavigationScopeOfALightWindowGetsTheDarkSet) {
    ThemeInstance instance;
    ThemeScope window(instance.providers());
    auto* layout = new QVBoxLayout(&window);
    auto* content = new QLabel(QStringLiteral("content"));
    auto* navigation = new NavigationScope;
    auto* title = new QLabel(QStringLiteral("title"), navigation);
    layout->addWidget(content);
    layout->addWidget(navigation);
    window.show();

    EXPECT_FALSE(appTheme(content).isDark());
    EXPECT_EQ(appTheme(content).colors, lightColors());
    EXPECT_TRUE(appTheme(title).isDark());
    EXPECT_EQ(appTheme(title).colors, darkBlueColors());
    // Qt's own drawing reads the same colours through the palette.
    EXPECT_EQ(title->palette().color(QPalette::Window), toQColor(darkBlueColors().backgroundBase));
    EXPECT_EQ(title->palette().color(QPalette::WindowText), toQColor(darkBlueColors().textDefault));
    EXPECT_EQ(content->palette().color(QPalette::Window), toQColor(lightColors().backgroundBase));

    // The window follows the instance's mode; the navigation scope stays dark.
    instance.setMode(ThemeMode::dark);
    EXPECT_TRUE(appTheme(content).isDark());
    EXPECT_EQ(content->palette().color(QPalette::WindowText), toQColor(darkBlueColors().textDefault));
    instance.setMode(ThemeMode::light);
    EXPECT_TRUE(appTheme(title).isDark());
    EXPECT_FALSE(appTheme(content).isDark());
}

TEST_F(ThemeScopes, ADialogOpenedInsideAScopeSitsOnThatScopesSurface) {
    ThemeInstance instance;
    ThemeScope window(instance.providers());
    auto* dialog = new QDialog(&window);
    auto* navigation = new NavigationScope(&window);
    auto* navigationDialog = new QDialog(navigation);
    window.show();
    dialog->show();
    navigationDialog->show();
    EXPECT_EQ(dialog->palette().color(QPalette::Window), toQColor(lightColors().surface));
    EXPECT_EQ(dialog->palette().color(QPalette::Text), toQColor(lightColors().textDefault));
    EXPECT_EQ(navigationDialog->palette().color(QPalette::Window), toQColor(darkBlueColors().surface));

    // An open dialog follows its window's theme.
    instance.setMode(ThemeMode::dark);
    EXPECT_EQ(dialog->palette().color(QPalette::Window), toQColor(darkBlueColors().surface));
    EXPECT_EQ(navigationDialog->palette().color(QPalette::Window), toQColor(darkBlueColors().surface));
}

TEST_F(ThemeScopes, AWidgetOutsideEveryScopeGetsTheDefaultTheme) {
    QWidget loose;
    EXPECT_EQ(findAppTheme(&loose), nullptr);
    EXPECT_EQ(&appTheme(&loose), &defaultAppTheme());
    EXPECT_EQ(&appTheme(nullptr), &defaultAppTheme());
}

TEST_F(ThemeScopes, EmbeddedFontsAreRegistered) {
    const QStringList families = installEmbeddedFonts();
    for (const char* family : {"Open Sans", "DejaVu Sans Mono", "KorvaneIcons"}) {
        EXPECT_TRUE(families.contains(QString::fromLatin1(family))) << family;
    }
    EXPECT_EQ(QApplication::font().family(), QStringLiteral("Open Sans"));
    // The icon font holds the kit's glyphs at their code points.
    const QFontMetrics icons(QFont(QStringLiteral("KorvaneIcons"), 14));
    for (const char16_t glyph : {u'\xE906', u'\xE920', u'\xE93E', u'\xEAB6'}) {
        EXPECT_TRUE(icons.inFont(QChar(glyph))) << static_cast<int>(glyph);
    }
}

// Paints one push button through the application's style in the given states.
QImage paintButton(QPushButton& button, QStyle::State extra) {
    button.ensurePolished();
    button.resize(button.sizeHint());
    QImage image(button.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.state |= extra;
    button.style()->drawControl(QStyle::CE_PushButton, &option, &painter, &button);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

QRgb over(WColor top, WColor bottom) {
    const double a = qAlpha(top) / 255.0;
    auto mix = [&](int t, int b) { return static_cast<int>(t * a + b * (1 - a) + 0.5); };
    return qRgb(mix(qRed(top), qRed(bottom)), mix(qGreen(top), qGreen(bottom)), mix(qBlue(top), qBlue(bottom)));
}

bool near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2 &&
           std::abs(qBlue(a) - qBlue(b)) <= 2;
}

TEST_F(ThemeScopes, TheStylePaintsButtonsFromTheirRules) {
    ThemeInstance instance;
    ThemeScope scope(instance.providers());
    auto* button = new QPushButton(QStringLiteral("Save"), &scope);
    setButtonStyle(button, ButtonKind::Filled);
    const WSemanticColors c = lightColors();

    // Hovered and pressed: the hover background under the pressed overlay.
    const QImage both = paintButton(*button, QStyle::State_MouseOver | QStyle::State_Sunken);
    const QRgb inside = both.pixel(4, both.height() / 2);
    EXPECT_TRUE(near(inside, over(c.overlayBrandPressed, c.accentBrand500))) << std::hex << inside;
    const QImage resting = paintButton(*button, {});
    EXPECT_TRUE(near(resting.pixel(4, resting.height() / 2), c.accentBrand));

    // The same button inside the navigation scope takes the dark roles.
    auto* navigation = new NavigationScope(&scope);
    button->setParent(navigation);
    const QImage dark = paintButton(*button, {});
    EXPECT_TRUE(near(dark.pixel(4, dark.height() / 2), darkBlueColors().accentBrand));

    setButtonStyle(button, ButtonKind::Secondary, ButtonSize::Small);
    const QSize small = button->sizeHint();
    EXPECT_GE(small.width(), 50);
    EXPECT_GE(small.height(), 26);
    setButtonStyle(button, ButtonKind::Secondary, ButtonSize::Large);
    EXPECT_GE(button->sizeHint().height(), 44);
    EXPECT_EQ(buttonKindOf(button), ButtonKind::Secondary);
    EXPECT_EQ(buttonSizeOf(button), ButtonSize::Large);
    // The style sets no style sheet anywhere.
    EXPECT_TRUE(button->styleSheet().isEmpty());
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
}

}  // namespace
}  // namespace korvane
