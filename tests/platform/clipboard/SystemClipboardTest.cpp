#include "SystemClipboard.h"
#include "TransferBuffer.h"

#include <gtest/gtest.h>

// A text longer than the reader's limit is cut at a character's end, never inside one.
TEST(SystemClipboard, Utf8PrefixCutsAtTheEndOfACharacter)
{
    const QByteArray text = "ab\xc3\xa9\xe2\x9c\x93\xf0\x9f\x98\x80"; // a b é ✓ 😀: 1, 1, 2, 3, 4 bytes
    const struct {
        qsizetype maxBytes;
        const char *expected;
    } cases[] = {
        {0, ""},
        {2, "ab"},
        {3, "ab"}, // inside é
        {4, "ab\xc3\xa9"},
        {6, "ab\xc3\xa9"}, // inside ✓
        {7, "ab\xc3\xa9\xe2\x9c\x93"},
        {10, "ab\xc3\xa9\xe2\x9c\x93"}, // inside 😀
        {11, "ab\xc3\xa9\xe2\x9c\x93\xf0\x9f\x98\x80"},
        {100, "ab\xc3\xa9\xe2\x9c\x93\xf0\x9f\x98\x80"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SystemClipboard::utf8Prefix(text, c.maxBytes), QString::fromUtf8(c.expected)) << c.maxBytes;
    // Bytes that are no UTF-8 are read as Qt reads them, not dropped whole.
    EXPECT_EQ(SystemClipboard::utf8Prefix("\x80\x80\x80\x80x", 5).size(), 5);
}

// A transfer's bytes survive the buffer's growth, and two reads at once never share one buffer;
// the process's buffer comes back empty for the next read.
TEST(TransferBuffer, GrowsWholeAndIsLentToOneReaderAtATime)
{
    QByteArray expected;
    {
        TransferBuffer::Lease first = TransferBuffer::lease();
        TransferBuffer::Lease second = TransferBuffer::lease();
        ASSERT_NE(first.get(), second.get());
        // Pieces of a size no page divides, past several growths of the mapping.
        for (int i = 0; expected.size() < 3 * 1024 * 1024 + 7; ++i) {
            const QByteArray piece(65536 + 3, char('a' + i % 26));
            ASSERT_TRUE(first->append(piece));
            expected.append(piece);
        }
        ASSERT_TRUE(second->append("other"));
        EXPECT_TRUE(first->view() == QByteArrayView(expected));
        EXPECT_TRUE(second->view() == QByteArrayView("other"));
        first->releasePages(1024 * 1024);
        EXPECT_TRUE(first->view().first(1024 * 1024) == QByteArrayView(expected).first(1024 * 1024));
    }
    TransferBuffer::Lease again = TransferBuffer::lease();
    EXPECT_EQ(again->size(), 0);
    ASSERT_TRUE(again->append("next"));
    EXPECT_TRUE(again->view() == QByteArrayView("next"));
}
