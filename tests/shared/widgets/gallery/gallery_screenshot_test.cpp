#include "shared/widgets/gallery/gallery.h"

#include "shared/core/utils/app_state_notifiers.h"
#include "shared/theme/color_scheme_source.h"
#include "shared/theme/theme_install.h"
#include "support/screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <vector>

namespace korvane {
namespace {

// A fresh instance whose platform never answers dark: nothing of the machine's
// own appearance reaches the pictures.
std::vector<ProviderOverride> fixedPlatform() {
    return {colorSchemeSourceProvider.overrideWith(
        [](ProviderRef&) { return std::make_unique<FixedColorScheme>(Brightness::Light); })};
}

class GalleryScreenshots : public testing::TestWithParam<const char*> {
protected:
    static void SetUpTestSuite() { installApplicationTheme(); }
};

// Each page as the gallery shows it in a fresh instance: the application theme
// (light) beside the navigation theme (dark).
TEST_P(GalleryScreenshots, PageMatchesItsReference) {
    ProviderContainer instance(fixedPlatform());
    std::unique_ptr<QWidget> page(createGalleryPage(QString::fromLatin1(GetParam()), instance));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(test::matchesScreenshot(grabGalleryWidget(page.get()),
                                        QStringLiteral("gallery_") + QString::fromLatin1(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(Pages, GalleryScreenshots,
                         testing::Values("theme", "type", "buttons", "fields", "popups", "placeholders", "dropdowns",
                                         "empty-states"),
                         [](const auto& pageCase) {
                             std::string name(pageCase.param);
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(GalleryScreenshot, ARoleWithTheWrongValueFailsTheCheck) {
    installApplicationTheme();
    AppTheme light = appThemeFor(Brightness::Light);
    std::swap(light.colors.accentDanger, light.colors.accentSuccess);
    std::unique_ptr<QWidget> page(createGalleryPage(QStringLiteral("theme"), light, themeDataNavigation()));
    test::ScreenshotTolerance tolerance;
    tolerance.writeArtifacts = false;
    EXPECT_FALSE(test::matchesScreenshot(grabGalleryWidget(page.get()), QStringLiteral("gallery_theme"), tolerance));

    // The fixed themes themselves draw the reference.
    std::unique_ptr<QWidget> same(
        createGalleryPage(QStringLiteral("theme"), appThemeFor(Brightness::Light), themeDataNavigation()));
    EXPECT_TRUE(test::matchesScreenshot(grabGalleryWidget(same.get()), QStringLiteral("gallery_theme"), tolerance));
}

TEST(GalleryScreenshot, PagesAreGrabbedAtDeviceRatioOne) {
    installApplicationTheme();
    ProviderContainer instance(fixedPlatform());
    std::unique_ptr<QWidget> page(createGalleryPage(QStringLiteral("type"), instance));
    const QImage image = grabGalleryWidget(page.get());
    EXPECT_EQ(image.devicePixelRatio(), 1.0);
    EXPECT_EQ(image.size(), page->size());
    EXPECT_EQ(createGalleryPage(QStringLiteral("nope"), instance), nullptr);
}

TEST(GalleryWindow, ShowsEveryPageAndItsFirstColumnFollowsTheMode) {
    installApplicationTheme();
    ProviderContainer instance(fixedPlatform());
    GalleryWindow window(instance);
    window.resize(900, 600);
    window.show();
    for (const QString& page : galleryPageNames()) {
        ASSERT_TRUE(window.showPage(page));
        ASSERT_NE(window.currentPage(), nullptr);
        EXPECT_EQ(window.currentPage()->objectName(), QStringLiteral("galleryPage_") + page);
    }
    EXPECT_FALSE(window.showPage(QStringLiteral("nope")));

    const auto scopes = window.currentPage()->findChildren<ThemeScope*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(scopes.size(), 2);
    EXPECT_FALSE(scopes[0]->theme().isDark());
    EXPECT_TRUE(scopes[1]->theme().isDark());
    instance.read(themeModeNotifierProvider).setState(ThemeMode::dark);
    EXPECT_TRUE(scopes[0]->theme().isDark());
    EXPECT_TRUE(scopes[1]->theme().isDark());
    EXPECT_TRUE(window.theme().isDark());
}

TEST(ScreenshotComparison, CountsPixelsBeyondTheChannelTolerance) {
    QImage reference(10, 10, QImage::Format_ARGB32);
    reference.fill(qRgb(100, 100, 100));
    QImage actual = reference;
    actual.setPixel(0, 0, qRgb(110, 100, 100));  // within 16
    actual.setPixel(1, 0, qRgb(100, 130, 100));  // beyond
    auto comparison = test::compareImages(reference, actual, 16);
    EXPECT_TRUE(comparison.sameSize);
    EXPECT_EQ(comparison.differingPixels, 1);
    EXPECT_EQ(comparison.diff.pixel(1, 0), qRgb(255, 0, 0));

    const QImage wider(12, 10, QImage::Format_ARGB32);
    comparison = test::compareImages(reference, wider, 16);
    EXPECT_FALSE(comparison.sameSize);
    EXPECT_GE(comparison.differingPixels, 20);
}

}  // namespace
}  // namespace korvane
