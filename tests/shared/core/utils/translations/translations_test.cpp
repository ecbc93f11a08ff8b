#include "shared/core/utils/translations/app_localizations.h"
#include "shared/core/utils/translations/app_localizations_notifier.h"

#include <QByteArray>
#include <QLocale>

#include <gtest/gtest.h>

#include <map>

namespace korvane {
namespace {

const std::map<std::string, QByteArray> bundleFiles = {
    {"packages/tessary_translations/assets/i18n/en_US.json",
     R"json({"lblHello": "Hello", "lblOnlyEnglish": "English only", "lblGreeting": "Hi {0}, meet {1}",
         "lblMixed": "Line one\nLine TWO", "lblCloudRegioneuwest": "Europe (West)", "lblCount": 3})json"},
    {"packages/tessary_translations/assets/i18n/fr.json", R"({"lblHello": "Bonjour", "lblGreeting": "Salut {0}"})"},
    {"packages/tessary_translations/assets/i18n/de.json", R"({"lblHello": "Hallo Welt", "lblUmlaut": "ÄRGER"})"},
    {"packages/tessary_translations/assets/i18n/zh-CHS.json", R"({"lblHello": "简体"})"},
    {"packages/tessary_translations/assets/i18n/zh-TW.json", R"({"lblHello": "繁體"})"},
    {"packages/tessary_translations/assets/i18n/broken.json", R"(["not", "an", "object"])"},
};

class TranslationsTest : public testing::Test {
protected:
    void SetUp() override {
        reads = std::make_shared<int>(0);
        TranslationBundles::setAssetReaderForTesting(
            [counter = reads](const std::string& path) -> std::optional<QByteArray> {
                ++*counter;
                const auto found = bundleFiles.find(path);
                if (found == bundleFiles.end()) {
                    return std::nullopt;
                }
                return found->second;
            });
        AppLocalizations::setCurrent(nullptr);
    }
    void TearDown() override {
        AppLocalizations::setCurrent(nullptr);
        TranslationBundles::setAssetReaderForTesting({});
        QLocale::setDefault(savedDefault);
    }

    void use(const AppLocale& locale) { AppLocalizations::setCurrent(AppLocalizations::load(locale)); }

    std::shared_ptr<int> reads;
    QLocale savedDefault;
};

TEST_F(TranslationsTest, FallsBackToEnglishThenToTheKey) {
    use({"fr", ""});
    EXPECT_EQ(Translate("lblHello"), "Bonjour");
    EXPECT_EQ(Translate("lblOnlyEnglish"), "English only");
    EXPECT_EQ(Translate("lblNowhere"), "lblNowhere");
    EXPECT_EQ(Translate("lblCount"), "3");  // every value becomes text
    EXPECT_EQ(Translate(std::nullopt), "");
    EXPECT_TRUE(appLocalizations_TranslationExist("lblHello"));
    EXPECT_FALSE(appLocalizations_TranslationExist("lblOnlyEnglish"));
}

TEST_F(TranslationsTest, WithoutACatalogueTheKeyIsShownAsItIs) {
    EXPECT_EQ(Translate("lblGreeting", {.toLowerCase = true, .valuesToReplace = {"x"}}), "lblGreeting");
    EXPECT_FALSE(appLocalizations_TranslationExist("lblHello"));
    EXPECT_EQ(appLocalizations_GetLanguageCode(), "");
    EXPECT_EQ(appLocalizations_GetLanguageTag(), "");
    EXPECT_EQ(appLocalizations_TranslateToSpecificLanguage("lblHello", "fr"), "lblHello");
}

TEST_F(TranslationsTest, Placeholders) {
    use({"en", "US"});
    EXPECT_EQ(Translate("lblGreeting", {.valuesToReplace = {"Ann"}}), "Hi Ann, meet {1}");
    EXPECT_EQ(Translate("lblGreeting", {.valuesToReplace = {"Ann", std::nullopt}}), "Hi Ann, meet ");
    EXPECT_EQ(Translate("lblGreeting", {.valuesToReplace = {"Ann", "Bob"}}), "Hi Ann, meet Bob");
    EXPECT_EQ(Translate("lblGreeting"), "Hi {0}, meet {1}");
}

TEST_F(TranslationsTest, CaseAndNewlineOptions) {
    use({"de", ""});
    EXPECT_EQ(Translate("lblHello", {.lowerIfGerman = true}), "hallo welt");
    EXPECT_EQ(Translate("lblUmlaut", {.lowerIfGerman = true}), "ärger");
    EXPECT_EQ(Translate("lblMixed", {.removeNewlines = true}), "Line one Line TWO");
    use({"fr", ""});
    EXPECT_EQ(Translate("lblHello", {.lowerIfGerman = true}), "Bonjour");
    EXPECT_EQ(Translate("lblHello", {.lowerIfGerman = true, .toLowerCase = true}), "bonjour");
    EXPECT_EQ(Translate("lblMixed", {.removeNewlines = true, .toLowerCase = true}), "line one line two");
}

TEST_F(TranslationsTest, RichTextPlacesSpansByNumber) {
    use({"en", "US"});
    EXPECT_EQ(TranslateRich("lblGreeting", {}), QStringLiteral("Hi {0}, meet {1}"));
    EXPECT_EQ(TranslateRich("lblGreeting", {QStringLiteral("<b>A</b>"), QStringLiteral("<i>B</i>")}),
              QStringLiteral("Hi <b>A</b>, meet <i>B</i>"));
    const auto catalogue = std::make_shared<AppLocalizations>(
        AppLocale{"en", "US"},
        std::make_shared<TranslationBundle>(
            TranslationBundle{{"k", "{1} before {0}, {5} & {x} {99999999999999999999}"}}),
        nullptr);
    AppLocalizations::setCurrent(catalogue);
    EXPECT_EQ(TranslateRich("k", {QStringLiteral("[zero]"), QStringLiteral("[one]")}),
              QStringLiteral("[one] before [zero], {5} &amp; {x} {99999999999999999999}"));
}

TEST_F(TranslationsTest, BundleFilesOfEachLocale) {
    EXPECT_EQ(TranslationBundles::fileName({"en", "US"}), "en_US.json");
    EXPECT_EQ(TranslationBundles::fileName({"en", ""}), "en_US.json");
    EXPECT_EQ(TranslationBundles::fileName({"fr", ""}), "fr.json");
    EXPECT_EQ(TranslationBundles::fileName({"zh", "CHS"}), "zh-CHS.json");
    EXPECT_EQ(TranslationBundles::fileName({"zh", "CN"}), "zh-TW.json");
    use({"zh", "CHS"});
    EXPECT_EQ(Translate("lblHello"), "简体");
    use({"zh", ""});
    EXPECT_EQ(Translate("lblHello"), "繁體");
}

TEST_F(TranslationsTest, BundlesAreReadOncePerProcess) {
    use({"fr", ""});
    const int afterFirst = *reads;
    use({"fr", ""});
    use({"en", "US"});
    EXPECT_EQ(*reads, afterFirst);
}

TEST_F(TranslationsTest, MissingOrMalformedBundlesFailTheLoad) {
    EXPECT_THROW(AppLocalizations::load({"xx", ""}), TranslationBundleError);
    EXPECT_THROW(TranslationBundles::load("packages/tessary_translations/assets/i18n/broken.json"),
                 TranslationBundleError);
    EXPECT_THROW(AppLocalizations::load({"../../secret", ""}), TranslationBundleError);
}

TEST_F(TranslationsTest, SpecificLanguageReadsItsBundleDirectly) {
    use({"fr", ""});
    EXPECT_EQ(appLocalizations_TranslateToSpecificLanguage("lblHello", "de"), "Hallo Welt");
    EXPECT_EQ(appLocalizations_TranslateToSpecificLanguage("lblHello", "EN-us"), "Hello");
    EXPECT_EQ(appLocalizations_TranslateToSpecificLanguage("lblOnlyEnglish", "de"), "lblOnlyEnglish");
    EXPECT_EQ(appLocalizations_TranslateToSpecificLanguage("lblHello", "../fr"), "lblHello");
    const int before = *reads;
    appLocalizations_TranslateToSpecificLanguage("lblHello", "de");
    EXPECT_EQ(*reads, before + 1);  // outside the cache
}

TEST_F(TranslationsTest, LanguageCodeAndTag) {
    use({"en", "US"});
    EXPECT_EQ(appLocalizations_GetLanguageCode(), "en");
    EXPECT_EQ(appLocalizations_GetLanguageTag(), "en-US");
}

TEST_F(TranslationsTest, SupportAndCanonicalCodes) {
    EXPECT_TRUE(AppLocalizations::isSupported({"de", "AT"}));
    EXPECT_TRUE(AppLocalizations::isSupported({"zh", "HK"}));
    EXPECT_FALSE(AppLocalizations::isSupported({"ja", ""}));
    EXPECT_FALSE(AppLocalizations::isSupported({"iw", ""}));
    EXPECT_EQ((AppLocale{"iw", "DD"}.canonical()), (AppLocale{"he", "DE"}));
    EXPECT_EQ((AppLocale{"in", ""}.canonical()), (AppLocale{"id", ""}));
    EXPECT_EQ(supportedLocales().size(), 15u);
}

TEST_F(TranslationsTest, RegionLabels) {
    EXPECT_EQ(regionLocalizedLabel(std::nullopt), "");
    EXPECT_EQ(regionLocalizedLabel(std::string()), "");
    EXPECT_EQ(regionLocalizedLabel(std::string("eu_west")), "eu_west");  // no catalogue yet
    use({"fr", ""});
    EXPECT_EQ(regionLocalizedLabel(std::string("eu_west")), "Europe (West)");
    EXPECT_EQ(regionLocalizedLabel(std::string("us_east")), "us_east");
}

TEST(TranslationResources, EnglishBundleIsCompiledIn) {
    TranslationBundles::setAssetReaderForTesting({});
    const auto english = TranslationBundles::read("packages/tessary_translations/assets/i18n/en_US.json");
    const auto catalogue = AppLocalizations::load({"en", "US"});
    EXPECT_EQ(catalogue->translate("lblNoSuchKey"), "lblNoSuchKey");
    EXPECT_EQ(english.size(), TranslationBundles::load("packages/tessary_translations/assets/i18n/en_US.json")->size());
}

class FakeLanguagePreferences : public LanguagePreferences {
public:
    std::optional<std::string> languageCode() const override { return language; }
    std::optional<std::string> countryCode() const override { return country; }
    void setLanguageCode(const std::string& code) override { language = code; }
    void setCountryCode(const std::string& code) override { country = code; }

    std::optional<std::string> language;
    std::optional<std::string> country;
};

TEST_F(TranslationsTest, NotifierFollowsTheStoredLanguage) {
    FakeLanguagePreferences preferences;
    const auto system = [] { return AppLocale{"de", "CH"}; };

    AppLocalizationsNotifier notifier(preferences, system);
    EXPECT_FALSE(notifier.state());
    EXPECT_EQ(notifier.build(), (AppLocale{"de", "CH"}));  // nothing stored
    EXPECT_EQ(QLocale().name(), QStringLiteral("de_CH"));

    preferences.language = "system-default";
    EXPECT_EQ(AppLocalizationsNotifier(preferences, system).build(), (AppLocale{"de", "CH"}));

    preferences.language = "fr";
    preferences.country = "";
    EXPECT_EQ(AppLocalizationsNotifier(preferences, system).build(), (AppLocale{"fr", ""}));

    notifier.changeLanguage({"zh", "CHS"});
    EXPECT_EQ(preferences.language, "zh");
    EXPECT_EQ(preferences.country, "CHS");
    EXPECT_EQ(notifier.state(), (AppLocale{"zh", "CHS"}));
    EXPECT_EQ(QLocale().script(), QLocale::SimplifiedHanScript);

    notifier.changeToSystemDefault();
    EXPECT_EQ(preferences.language, "system-default");
    EXPECT_EQ(preferences.country, "");
    EXPECT_EQ(notifier.state(), (AppLocale{"de", "CH"}));
}

TEST_F(TranslationsTest, LanguageChangeWritesPreferencesBeforeALoadFails) {
    FakeLanguagePreferences preferences;
    AppLocalizationsNotifier notifier(preferences, [] { return AppLocale{"en", "US"}; });
    notifier.build();
    EXPECT_THROW(notifier.changeLanguage({"ja", ""}), TranslationBundleError);
    EXPECT_EQ(preferences.language, "ja");
    EXPECT_EQ(notifier.state(), (AppLocale{"en", "US"}));
}

}  // namespace
}  // namespace korvane
