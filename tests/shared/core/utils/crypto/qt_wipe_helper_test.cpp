// The Qt wipe helper zeroes what its container owns alone and leaves shared or
// borrowed buffers to their owners.

#include "shared/core/utils/crypto/qt_wipe_helper.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

namespace korvane {
namespace {

TEST(QtWipeHelper, ZeroesAnOwnedBufferAndKeepsItsAllocation) {
    QByteArray bytes("correct horse battery staple");
    const char* byteMemory = bytes.constData();
    const auto byteCount = bytes.size();
    wipeQByteArray(bytes);
    EXPECT_TRUE(bytes.isEmpty());
    ASSERT_EQ(bytes.constData(), byteMemory) << "the allocation is kept, so it can be checked";
    for (qsizetype i = 0; i < byteCount; ++i) {
        EXPECT_EQ(byteMemory[i], '\0') << "byte " << i;
    }

    QString text = QStringLiteral("correct horse ") + QString::fromUtf8("\xC3\xA9");
    const QChar* unitMemory = text.constData();
    const auto unitCount = text.size();
    wipeQString(text);
    EXPECT_TRUE(text.isEmpty());
    ASSERT_EQ(text.constData(), unitMemory);
    for (qsizetype i = 0; i < unitCount; ++i) {
        EXPECT_EQ(unitMemory[i].unicode(), 0) << "unit " << i;
    }
}

TEST(QtWipeHelper, LeavesSharedAndBorrowedBuffersToTheirOwners) {
    const QByteArray original("still needed elsewhere");
    QByteArray shared = original;
    wipeQByteArray(shared);
    EXPECT_EQ(original, QByteArray("still needed elsewhere"));
    EXPECT_EQ(shared, original) << "a shared copy is not detached just to be wiped";

    static const char borrowed[] = "static text";
    QByteArray raw = QByteArray::fromRawData(borrowed, sizeof borrowed - 1);
    wipeQByteArray(raw);
    EXPECT_STREQ(borrowed, "static text");

    const QString originalText = QStringLiteral("shared text");
    QString sharedText = originalText;
    wipeQString(sharedText);
    EXPECT_EQ(originalText, QStringLiteral("shared text"));

    QByteArray empty;
    wipeQByteArray(empty);
    QString emptyText;
    wipeQString(emptyText);
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_TRUE(emptyText.isEmpty());
}

}  // namespace
}  // namespace korvane
