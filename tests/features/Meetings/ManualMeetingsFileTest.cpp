/*
 * Checks the JSON form of manual meetings: the exact bytes written, what the reader accepts and
 * refuses, and how extreme lengths are limited. encode() and decode() have to be inverse to each
 * other, and decode() gives either the complete list or nothing, so a partly understood file
 * cannot pass for a shorter list. end() works out a meeting's end with the same limit on the
 * length.
 */
#include "ManualMeetingsFile.h"

#include <gtest/gtest.h>

namespace {
const QUuid idA = QUuid::fromString(QStringLiteral("6F1C2B3A-0D4E-4F50-8A61-7B8C9D0E1F2A"));
const QUuid idB = QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-000000000001"));
}

TEST(ManualMeetingsFile, WritesKeysInOrderAndReadsBackWhatItWrote)
{
    // Starts are stored as seconds since 2001-01-01 UTC, which is Unix second 978307200. The first
    // meeting lies 1500 ms after it and is written as 1.5, the second 60 s after it and is written
    // as 60.
    const QList<ManualMeeting> meetings{
        {idA, QStringLiteral("Stand-up \"daily\""), QDateTime::fromMSecsSinceEpoch(978307200000LL + 1500, Qt::UTC), 45,
         QStringLiteral("https://zoom.us/j/1")},
        {idB, QStringLiteral("Focus"), QDateTime::fromSecsSinceEpoch(978307200 + 60, Qt::UTC), 30, std::nullopt},
    };
    const QByteArray bytes = ManualMeetingsFile::encode(meetings);
    // Compared byte for byte: fixed key order, no spaces, and no "link" key when there is no link.
    EXPECT_EQ(bytes,
              QByteArray("[{\"id\":\"6F1C2B3A-0D4E-4F50-8A61-7B8C9D0E1F2A\",\"title\":\"Stand-up \\\"daily\\\"\","
                         "\"start\":1.5,\"durationMinutes\":45,\"link\":\"https://zoom.us/j/1\"},"
                         "{\"id\":\"00000000-0000-4000-8000-000000000001\",\"title\":\"Focus\",\"start\":60,"
                         "\"durationMinutes\":30}]"));
    EXPECT_EQ(ManualMeetingsFile::decode(bytes), meetings);
    // An empty array is a valid file with no meetings, which differs from the failure result.
    EXPECT_EQ(ManualMeetingsFile::decode("[]"), QList<ManualMeeting>{});
}

TEST(ManualMeetingsFile, ReadsAnyKeyOrderAndCaseAndRefusesTheWholeFileForOneBadRecord)
{
    // Key order is free, an unknown key is ignored, a lower-case UUID equals idA, and a missing
    // link means none.
    const auto read = ManualMeetingsFile::decode(
        R"([{"durationMinutes":30,"start":0,"title":"A","id":"6f1c2b3a-0d4e-4f50-8a61-7b8c9d0e1f2a","extra":true}])");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->value(0).id, idA);
    EXPECT_FALSE(read->value(0).link);

    // In turn: no array at the top, a second record without id, a malformed UUID, a start given as
    // text, a fractional length, an explicit null link, an element that is no object, and cut-off
    // text. The second case loses its good first record too.
    const char *bad[] = {
        R"({"id":"6F1C2B3A-0D4E-4F50-8A61-7B8C9D0E1F2A"})",
        R"([{"id":"6F1C2B3A-0D4E-4F50-8A61-7B8C9D0E1F2A","title":"A","start":0,"durationMinutes":30},{"title":"B","start":0,"durationMinutes":30}])",
        R"([{"id":"not-a-uuid","title":"A","start":0,"durationMinutes":30}])",
        R"([{"id":"6F1C2B3A-0D4E-4F50-8A61-7B8C9D0E1F2A","title":"A","start":"0","durationMinutes":30}])",
        R"([{"id":"6F1C2B3A-0D4E-4F50-8A61-7B8C9D0E1F2A","title":"A","start":0,"durationMinutes":30.5}])",
        R"([{"id":"6F1C2B3A-0D4E-4F50-8A61-7B8C9D0E1F2A","title":"A","start":0,"durationMinutes":30,"link":null}])",
        R"([1])",
        "[",
    };
    for (const char *b : bad)
        EXPECT_FALSE(ManualMeetingsFile::decode(b)) << b;
}

TEST(ManualMeetingsFile, AHugeLengthIsClampedAndItsEndNeverOverflows)
{
    // The two lengths are the largest qint64 and its negative; they are cut to the limit with the
    // sign kept, and the file is still accepted.
    const auto read = ManualMeetingsFile::decode(
        R"([{"id":"6F1C2B3A-0D4E-4F50-8A61-7B8C9D0E1F2A","title":"A","start":0,"durationMinutes":9223372036854775807},)"
        R"({"id":"00000000-0000-4000-8000-000000000001","title":"B","start":0,"durationMinutes":-9223372036854775807}])");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->value(0).durationMinutes, ManualMeetingsFile::maxDurationMinutes);
    EXPECT_EQ(read->value(1).durationMinutes, -ManualMeetingsFile::maxDurationMinutes);
    const ManualMeeting first = read->value(0);
    EXPECT_TRUE(ManualMeetingsFile::end(first).isValid());
    EXPECT_GT(ManualMeetingsFile::end(first), first.start);
    // This meeting did not pass through decode(), so end() has to apply the limit itself. With the
    // same start it then ends at the same instant as the clamped one.
    ManualMeeting added{idA, QStringLiteral("x"), first.start, std::numeric_limits<qint64>::max(), std::nullopt};
    EXPECT_EQ(ManualMeetingsFile::end(added), ManualMeetingsFile::end(first));
}
