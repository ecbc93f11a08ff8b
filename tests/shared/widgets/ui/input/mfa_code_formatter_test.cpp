#include "shared/widgets/ui/input/mfa_code_formatter.h"

#include <QLineEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(MfaCodeFormatter, KeepsSixDigitsWithASpaceAfterTheThird) {
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"", u""},
        {u"12", u"12"},
        {u"123", u"123"},
        {u"1234", u"123 4"},
        {u"123456", u"123 456"},
        {u"12-34 56 78", u"123 456"},
        {u"abc", u""},
        {u"1a2b3c4", u"123 4"},
        {u"123 456", u"123 456"},      // an already formatted code stays
        {u"\u0661\u0662\u0663", u""},  // other scripts' digits are no code digits
        {u"\uFF11\uFF12", u""},
    };
    for (const auto& [input, expected] : cases) {
        const auto edit = MfaCodeFormatter::formatEditUpdate({}, QString::fromUtf16(input));
        EXPECT_EQ(edit.text, QString::fromUtf16(expected)) << QString::fromUtf16(input).toStdString();
        EXPECT_EQ(edit.caret, edit.text.size());
    }
}

TEST(MfaCodeFormatter, FormatsWhatIsTypedAndPastedInAField) {
    MfaCodeFormatter formatter;
    QLineEdit field;
    field.setValidator(&formatter);
    QTest::keyClicks(&field, QStringLiteral("12"));
    EXPECT_EQ(field.text(), QStringLiteral("12"));
    QTest::keyClicks(&field, QStringLiteral("34"));
    EXPECT_EQ(field.text(), QStringLiteral("123 4"));
    EXPECT_EQ(field.cursorPosition(), 5);

    field.clear();
    field.insert(QStringLiteral("12-34 56 78"));  // a paste
    EXPECT_EQ(field.text(), QStringLiteral("123 456"));
    EXPECT_EQ(field.cursorPosition(), 7);

    field.clear();
    QTest::keyClicks(&field, QStringLiteral("abc"));
    EXPECT_EQ(field.text(), QString());
}

}  // namespace
}  // namespace korvane
