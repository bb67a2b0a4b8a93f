// A value of megabytes converted into an advised block reads exactly as Qt's own conversion
// gives it, whatever its letters.
#include <gtest/gtest.h>

#include <QString>

#include "platform/LargeBlocks.h"

TEST(LargeBlocks, largeConversionsGiveWhatQtsOwnGive)
{
    // Past the size from which the advised blocks are used, with something of every kind at
    // the start, in the middle and at the end.
    const QString bulk(qsizetype(LargeBlockSize / 2), u'x');
    const QString pieces[] = {QStringLiteral("\uFEFFstart"), QStringLiteral("caf\u00E9 \u20AC \U0001F600"),
                              QString(QChar(0xD800)) + u'a', QStringLiteral("end")};
    for (const QString& piece : pieces) {
        SCOPED_TRACE(piece.toStdString());
        const QString text = piece + bulk + piece;
        const QByteArray utf8 = LargeUtf8(text);
        EXPECT_TRUE(utf8 == text.toUtf8());
        EXPECT_TRUE(LargeFromUtf8(utf8) == QString::fromUtf8(utf8));
    }
    // Bytes that are no UTF-8, and a byte order mark at the start.
    const QByteArray bad = QByteArray("\xEF\xBB\xBF\xC3(\xFF") + bulk.toLatin1() + QByteArray("\xE2\x82");
    const QString decoded = LargeFromUtf8(bad), expected = QString::fromUtf8(bad);
    EXPECT_EQ(decoded.left(8), expected.left(8));
    EXPECT_EQ(decoded.right(4), expected.right(4));
    EXPECT_TRUE(decoded == expected);
}
