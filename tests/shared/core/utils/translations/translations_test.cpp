#include "shared/core/utils/translations/app_localizations.h"
#include "shared/core/utils/translations/app_localizations_notifier.h"
#include "shared/services/preferences/stored_language_preferences.h"
#include "support/error_capture.h"
#include "support/test_environment.h"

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
    {"packages/tessary_translations/assets/i18n/it.json", R"({"lblHello": "Ciao")"},  // cut short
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

TEST_F(TranslationsTest, ALanguageWithoutABundleShowsEnglishWithoutAnError) {
    const test::ErrorCapture errors;
    for (const AppLocale& locale :
         {AppLocale{"ja", ""}, AppLocale{"ru", ""}, AppLocale{"../../secret", ""}, AppLocale{"fr", "../x"}}) {
        SCOPED_TRACE(locale.languageTag());
        ASSERT_NO_THROW(use(locale));
        EXPECT_EQ(Translate("lblHello"), "Hello");
        EXPECT_EQ(Translate("lblNowhere"), "lblNowhere");
        // English is the language shown, so English keys count as present.
        EXPECT_TRUE(appLocalizations_TranslationExist("lblOnlyEnglish"));
        EXPECT_EQ(appLocalizations_GetLanguageCode(), locale.languageCode);
    }
    EXPECT_TRUE(errors.messages.empty());
    // The absence is remembered like a bundle.
    const int before = *reads;
    use({"ja", ""});
    EXPECT_EQ(*reads, before);
}

TEST_F(TranslationsTest, AMalformedBundleIsReportedAndEnglishShown) {
    const test::ErrorCapture errors;
    use({"it", ""});
    EXPECT_EQ(Translate("lblHello"), "Hello");
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_TRUE(errors.contains("AppLocalizations.load - Translation bundle is not valid JSON"));
    EXPECT_TRUE(errors.contains("i18n/it.json"));
    EXPECT_THROW(TranslationBundles::load("packages/tessary_translations/assets/i18n/broken.json"),
                 TranslationBundleError);
    EXPECT_THROW(TranslationBundles::load("packages/tessary_translations/assets/i18n/ja.json"), TranslationBundleError);
    EXPECT_EQ(TranslationBundles::loadIfShipped("packages/tessary_translations/assets/i18n/ja.json"), nullptr);
}

TEST_F(TranslationsTest, WithoutTheEnglishBundleNothingCanBeShown) {
    TranslationBundles::setAssetReaderForTesting([](const std::string& path) -> std::optional<QByteArray> {
        if (path.ends_with("/fr.json")) {
            return QByteArray(R"({"lblHello": "Bonjour"})");
        }
        return std::nullopt;
    });
    EXPECT_THROW(AppLocalizations::load({"fr", ""}), TranslationBundleError);
}

TEST_F(TranslationsTest, SpecificLanguageReadsItsBundleDirectly) {
    use({"fr", ""});
    EXPECT_EQ(appLocalizations_TranslateToSpecificLanguage("lblHello", "de"), "Hallo Welt");
    EXPECT_EQ(appLocalizations_TranslateToSpecificLanguage("lblHello", "EN-us"), "Hello");
    EXPECT_EQ(appLocalizations_TranslateToSpecificLanguage("lblOnlyEnglish", "de"), "lblOnlyEnglish");
    EXPECT_EQ(appLocalizations_TranslateToSpecificLanguage("lblHello", "../fr"), "lblHello");
    // A language without a bundle answers in English.
    EXPECT_EQ(appLocalizations_TranslateToSpecificLanguage("lblHello", "ja"), "Hello");
    EXPECT_EQ(appLocalizations_TranslateToSpecificLanguage("lblNowhere", "ja"), "lblNowhere");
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
    // Only the language decides, in canonical form.
    EXPECT_TRUE(AppLocalizations::isSupported({"de", "AT"}));
    EXPECT_TRUE(AppLocalizations::isSupported({"zh", "HK"}));
    EXPECT_TRUE(AppLocalizations::isSupported({"en", ""}));
    EXPECT_TRUE(AppLocalizations::isSupported({"fr", "CA"}));  // supported, even with no bundle shipped yet
    EXPECT_FALSE(AppLocalizations::isSupported({"ja", ""}));
    EXPECT_FALSE(AppLocalizations::isSupported({"iw", ""}));
    EXPECT_FALSE(AppLocalizations::isSupported({"", ""}));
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

TEST_F(TranslationsTest, TheSystemLanguageIsMatchedToASupportedOne) {
    struct Case {
        QStringList preferred;
        AppLocale expected;
    };
    const std::vector<Case> cases = {
        {{QStringLiteral("fr-CA"), QStringLiteral("fr")}, {"fr", ""}},
        {{QStringLiteral("fr_CA")}, {"fr", ""}},
        {{QStringLiteral("en-GB")}, {"en", "US"}},
        {{QStringLiteral("en")}, {"en", "US"}},
        {{QStringLiteral("zh-TW")}, {"zh", "TW"}},
        {{QStringLiteral("zh-Hant")}, {"zh", "TW"}},
        {{QStringLiteral("zh-Hans-CN")}, {"zh", "CHS"}},
        {{QStringLiteral("de-DE")}, {"de", ""}},
        {{QStringLiteral("ja-JP"), QStringLiteral("fr")}, {"en", "US"}},  // the first preference decides
        {{QStringLiteral("C")}, {"en", "US"}},
        {{}, {"en", "US"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preferred.join(QLatin1Char(',')).toStdString());
        EXPECT_EQ(matchSystemLanguages(c.preferred), c.expected);
    }
    EXPECT_EQ(matchSupportedLocale({"zh", "CHS"}), (AppLocale{"zh", "CHS"}));
    EXPECT_EQ(matchSupportedLocale({"zh", "CN"}), (AppLocale{"zh", "CHS"}));
    // The test main runs under LANG=C.UTF-8.
    EXPECT_EQ(systemAppLocale(), (AppLocale{"en", "US"}));
}

TEST(TranslationResources, EnglishBundleIsCompiledIn) {
    TranslationBundles::setAssetReaderForTesting({});
    const auto english = TranslationBundles::read("packages/tessary_translations/assets/i18n/en_US.json");
    const auto catalogue = AppLocalizations::load({"en", "US"});
    EXPECT_EQ(catalogue->translate("lblNoSuchKey"), "lblNoSuchKey");
    EXPECT_EQ(english.size(), TranslationBundles::load("packages/tessary_translations/assets/i18n/en_US.json")->size());
}

// The stored preferences over a real preference file in the test's home.
class LanguageStateTest : public TranslationsTest {
protected:
    LanguageStateTest() : store(test::currentTestHome() + QStringLiteral("/preferences.json")), preferences(store) {}

    PreferenceStore store;
    StoredLanguagePreferences preferences;
};

TEST_F(LanguageStateTest, FrenchCanadianSystemWithoutAFrenchBundleShowsEnglishQuietly) {
    // The bundles actually shipped (only English so far), as the app sees them.
    TranslationBundles::setAssetReaderForTesting({});
    const test::ErrorCapture errors;
    AppLocalizationsNotifier notifier(preferences, [] { return matchSystemLanguages({QStringLiteral("fr-CA")}); });

    const AppLocale locale = notifier.build();
    EXPECT_EQ(locale, (AppLocale{"fr", ""}));
    ASSERT_NO_THROW(use(locale));

    EXPECT_EQ(Translate("lblError"), "Error");
    EXPECT_EQ(Translate("CannotFindTheLogFile"), "Cannot find the log file.");
    EXPECT_EQ(appLocalizations_GetLanguageCode(), "fr");
    EXPECT_EQ(QLocale().language(), QLocale::French);  // dates and numbers follow the language
    EXPECT_TRUE(errors.messages.empty()) << testing::PrintToString(errors.messages);
    EXPECT_FALSE(store.contains("languageCode"));  // reading writes nothing
}

TEST_F(LanguageStateTest, TheStoredLanguageDecides) {
    AppLocale system{"de", ""};
    AppLocalizationsNotifier notifier(preferences, [&system] { return system; });
    EXPECT_FALSE(notifier.state());
    EXPECT_EQ(notifier.build(), (AppLocale{"de", ""}));  // nothing stored
    EXPECT_EQ(QLocale().language(), QLocale::German);

    // "system-default" follows the system at each start.
    store.setString("languageCode", "system-default");
    store.setString("countryCode", "");
    system = {"zh", "TW"};
    EXPECT_EQ(AppLocalizationsNotifier(preferences, [&system] { return system; }).build(), (AppLocale{"zh", "TW"}));

    // A stored language with an empty country gives a locale without one.
    store.setString("languageCode", "fr");
    EXPECT_EQ(AppLocalizationsNotifier(preferences, [&system] { return system; }).build(), (AppLocale{"fr", ""}));
    store.setString("languageCode", "zh");
    store.setString("countryCode", "CN");
    EXPECT_EQ(AppLocalizationsNotifier(preferences, [&system] { return system; }).build(), (AppLocale{"zh", "CN"}));
}

TEST_F(LanguageStateTest, ChangingTheLanguageStoresItsCanonicalCodes) {
    AppLocalizationsNotifier notifier(preferences, [] { return AppLocale{"de", ""}; });
    notifier.build();

    notifier.changeLanguage({"zh", "CHS"});
    EXPECT_EQ(store.getString("languageCode"), "zh");
    EXPECT_EQ(store.getString("countryCode"), "CHS");
    EXPECT_EQ(notifier.state(), (AppLocale{"zh", "CHS"}));
    EXPECT_EQ(QLocale().script(), QLocale::SimplifiedHanScript);
    use(*notifier.state());
    EXPECT_EQ(Translate("lblHello"), "简体");

    notifier.changeLanguage({"iw", ""});  // no bundle: English, stored canonically
    EXPECT_EQ(store.getString("languageCode"), "he");
    EXPECT_EQ(store.getString("countryCode"), "");
    EXPECT_EQ(notifier.state(), (AppLocale{"iw", ""}));

    notifier.changeToSystemDefault();
    EXPECT_EQ(store.getString("languageCode"), "system-default");
    EXPECT_EQ(store.getString("countryCode"), "");
    EXPECT_EQ(notifier.state(), (AppLocale{"de", ""}));

    // The next start reads what was stored.
    PreferenceStore reopened(store.filePath());
    StoredLanguagePreferences stored(reopened);
    EXPECT_EQ(stored.languageCode(), "system-default");
    EXPECT_EQ(stored.countryCode(), "");
}

TEST_F(LanguageStateTest, LanguageChangeWritesPreferencesBeforeALoadFails) {
    AppLocalizationsNotifier notifier(preferences, [] { return AppLocale{"en", "US"}; });
    notifier.build();
    TranslationBundles::setAssetReaderForTesting([](const std::string&) { return std::optional<QByteArray>(); });
    EXPECT_THROW(notifier.changeLanguage({"fr", ""}), TranslationBundleError);
    EXPECT_EQ(store.getString("languageCode"), "fr");
    EXPECT_EQ(notifier.state(), (AppLocale{"en", "US"}));
}

}  // namespace
}  // namespace korvane
