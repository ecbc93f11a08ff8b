// The desktop entry: it claims the "tessary:" links and lets the desktop's
// search find the program under its former name.
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(DesktopEntry, ClaimsTessaryLinksAndCarriesTheSearchAlias) {
    const QString fixtures = qEnvironmentVariable("KORVANE_FIXTURES");
    ASSERT_FALSE(fixtures.isEmpty());
    QFile file(QDir(fixtures).filePath(QStringLiteral("../../host/korvane-password-manager.desktop")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList keywords;
    QStringList mimeTypes;
    QString exec;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QString text = QString::fromUtf8(line);
        if (text.startsWith(u"Keywords=")) {
            keywords = text.mid(9).split(u';', Qt::SkipEmptyParts);
        } else if (text.startsWith(u"MimeType=")) {
            mimeTypes = text.mid(9).split(u';', Qt::SkipEmptyParts);
        } else if (text.startsWith(u"Exec=")) {
            exec = text.mid(5);
        }
    }
    EXPECT_EQ(keywords, (QStringList{QStringLiteral("Tessary"), QStringLiteral("Korvane Tessary"),
                                     QStringLiteral("Korvane"), QStringLiteral("password manager")}));
    EXPECT_TRUE(mimeTypes.contains(QStringLiteral("x-scheme-handler/tessary")));
    // The link reaches the program as an argument.
    EXPECT_TRUE(exec.endsWith(QStringLiteral(" %u")));
}

}  // namespace
