/*
 * Feeds AdapterStream raw bytes and checks the snapshots that come back. The bytes are JSON lines
 * built by the helpers below; ingest cuts them at line feeds, folds each data line into the state
 * kept so far and returns one snapshot for each line it accepts. Because that state and the
 * unfinished tail of a read outlive a call, most tests send a good line first and then look at
 * what the next one changed. The artwork tests also count decodes, since the picture is kept
 * between snapshots.
 */
#include "AdapterStream.h"

#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {
// A fixed receive time, so a snapshot that falls back to it can be compared exactly.
const QDateTime kNow = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);

// Builds one complete line, line feed included. The "diff" key is left out unless asked for, so
// the plain form also shows that a line without it counts as a full one. Compact output matters:
// indented JSON would put line feeds inside the object and break it into several lines.
QByteArray line(const QJsonObject &payload, bool diff = false)
{
    QJsonObject object{{"type", "data"}, {"payload", payload}};
    if (diff)
        object.insert("diff", true);
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

// Returns a single-colour picture as Base64 text. PNG is lossless, so the tests can compare a
// decoded pixel with the exact colour put in.
QString pngBase64(QColor color, int size = 4)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

// A full payload that is playing and has no artwork; tests add artwork to a copy.
const QJsonObject kTrack{{"title", "Song"},
                         {"artist", "Band"},
                         {"album", "Record"},
                         {"playing", true},
                         {"bundleIdentifier", "org.example.Player"}};
}

TEST(AdapterStream, SplitsLinesWhereverTheReadsEnd)
{
    AdapterStream stream;
    const QByteArray first = line(kTrack);
    const QByteArray second = line(QJsonObject{{"playing", false}}, true);

    // A line split across reads counts once, when its line feed arrives.
    EXPECT_TRUE(stream.ingest(first.left(10), kNow).isEmpty());
    // With n bytes in the line, this sends bytes 10 to n - 2, everything left except the line
    // feed. The JSON is already complete here, yet nothing may come out until the last byte.
    EXPECT_TRUE(stream.ingest(first.mid(10, first.size() - 11), kNow).isEmpty());
    auto out = stream.ingest(first.right(1), kNow);
    ASSERT_EQ(out.size(), 1);
    EXPECT_TRUE(out[0].isPlaying);

    // Two lines and a partial third in one read: two snapshots in order, the rest waits.
    out = stream.ingest(second + first + first.left(5), kNow);
    ASSERT_EQ(out.size(), 2);
    // The first snapshot comes from the diff line, the second from the full line that sets playing
    // back to true.
    EXPECT_FALSE(out[0].isPlaying);
    EXPECT_TRUE(out[1].isPlaying);
    EXPECT_EQ(stream.bufferedBytes(), 5);
    // The five waiting bytes and these join into one whole line, which gives one snapshot.
    EXPECT_EQ(stream.ingest(first.mid(5), kNow).size(), 1);
}

TEST(AdapterStream, SkipsLinesThatAreNotData)
{
    AdapterStream stream;
    stream.ingest(line(kTrack), kNow);
    // Each entry ends in a line feed, so it is judged at once and leaves nothing in the buffer to
    // spoil the next. The line feed stands in a separate ordinary literal because a raw string
    // would keep the backslash as text. Valid JSON is not enough: the type must be "data" and the
    // payload an object.
    const QByteArray skipped[] = {
        "\n",
        "not json\n",
        "[1,2]\n",
        R"({"type":"status","payload":{"title":"Other"}})"
        "\n",
        R"({"type":"data","payload":["title"]})"
        "\n",
        R"({"type":"data"})"
        "\n",
        R"({"payload":{"title":"Other"}})"
        "\n",
    };
    for (const QByteArray &bytes : skipped)
        EXPECT_TRUE(stream.ingest(bytes, kNow).isEmpty()) << bytes.constData();
    // The state is as the good line left it.
    const auto out = stream.ingest(line({}, true), kNow);
    // An empty diff changes nothing but still yields a snapshot, which makes it a way to read the
    // state. "Other" here would mean that a skipped line had been merged.
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(out[0].title, "Song");
}

TEST(AdapterStream, FullLinesReplaceDiffLinesMergeAndNullDeletes)
{
    AdapterStream stream;
    stream.ingest(line(kTrack), kNow);
    auto out = stream.ingest(line({{"playing", false}}, true), kNow);
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(out[0].title, "Song");
    EXPECT_EQ(out[0].artist, "Band");
    EXPECT_FALSE(out[0].isPlaying);

    // Null in a diff removes the key, while a key that is missing, such as the title here, keeps
    // its value.
    out = stream.ingest(line({{"artist", QJsonValue::Null}}, true), kNow);
    EXPECT_EQ(out[0].title, "Song");
    EXPECT_FALSE(out[0].artist.has_value());

    // A "diff" that is not a Boolean means a full line.
    out = stream.ingest(R"({"type":"data","diff":"yes","payload":{"title":"Only"}})"
                        "\n",
                        kNow);
    EXPECT_EQ(out[0].title, "Only");
    // The album came from the first line, so its absence proves the state was replaced and not
    // merged.
    EXPECT_FALSE(out[0].album.has_value());
    EXPECT_FALSE(out[0].bundleID.has_value());
}

TEST(AdapterStream, ReadsNumbersAndFallbacks)
{
    // An expected nullopt means the field must be absent, not zero. The rate is a plain double, so
    // it has a value in each case.
    struct Case {
        const char *name;
        QJsonObject payload;
        std::optional<double> elapsed, duration;
        double rate;
        std::optional<QString> bundle;
    };
    // Micros are divided by a million, so 1500000 gives 1.5 and wins over the 9 in seconds.
    // Numbers may also arrive as text, as "215.5" does, but " 9" is refused for its space and
    // "1e999" because it is beyond what a double can hold. Without a usable playbackRate the rate
    // follows playing: 1.0 when true, otherwise 0.0.
    const Case cases[] = {
        {"micros beat seconds",
         {{"title", "t"},
          {"elapsedTimeMicros", 1500000},
          {"elapsedTime", 9},
          {"durationMicros", 200000000},
          {"duration", 5}},
         1.5,
         200.0,
         0.0,
         std::nullopt},
        {"seconds alone",
         {{"title", "t"}, {"elapsedTime", 9}, {"duration", "215.5"}, {"playing", true}},
         9.0,
         215.5,
         1.0,
         std::nullopt},
        {"text with spaces is no number",
         {{"title", "t"}, {"elapsedTime", " 9"}, {"duration", "1e999"}},
         std::nullopt,
         std::nullopt,
         0.0,
         std::nullopt},
        {"non-finite texts are absent",
         {{"title", "t"},
          {"elapsedTimeMicros", "nan"},
          {"elapsedTime", "inf"},
          {"playbackRate", "inf"},
          {"playing", true}},
         std::nullopt,
         std::nullopt,
         1.0,
         std::nullopt},
        {"reported rate", {{"title", "t"}, {"playbackRate", 0.5}}, std::nullopt, std::nullopt, 0.5, std::nullopt},
        {"parent bundle",
         {{"title", "t"}, {"parentApplicationBundleIdentifier", "org.example.Parent"}},
         std::nullopt,
         std::nullopt,
         0.0,
         QString("org.example.Parent")},
        {"own bundle first",
         {{"title", "t"}, {"bundleIdentifier", "own"}, {"parentApplicationBundleIdentifier", "p"}},
         std::nullopt,
         std::nullopt,
         0.0,
         QString("own")},
        {"bundle of another type",
         {{"title", "t"}, {"bundleIdentifier", 3}, {"parentApplicationBundleIdentifier", "p"}},
         std::nullopt,
         std::nullopt,
         0.0,
         QString("p")},
    };
    for (const Case &c : cases) {
        // A new stream for each case, so no value can come from the case before.
        AdapterStream stream;
        const auto out = stream.ingest(line(c.payload), kNow);
        // Stops before out[0] is read, which would be out of bounds on an empty list.
        ASSERT_EQ(out.size(), 1) << c.name;
        EXPECT_EQ(out[0].elapsed, c.elapsed) << c.name;
        EXPECT_EQ(out[0].duration, c.duration) << c.name;
        EXPECT_EQ(out[0].playbackRate, c.rate) << c.name;
        EXPECT_EQ(out[0].bundleID, c.bundle) << c.name;
    }
}

TEST(AdapterStream, TimestampFromTheLineElseNow)
{
    AdapterStream stream;
    auto out = stream.ingest(line({{"title", "t"}, {"timestampEpochMicros", 1'600'000'000'123'456.0}}), kNow);
    // 1'600'000'000'123'456 microseconds are 1'600'000'000'123 milliseconds; the last 456
    // microseconds are dropped.
    EXPECT_EQ(out[0].timestamp.toMSecsSinceEpoch(), 1'600'000'000'123);
    // A number too large for a date, text that is no number and null all fall back to the time
    // passed to ingest.
    for (const QJsonValue &bad : {QJsonValue(1e30), QJsonValue("x"), QJsonValue(QJsonValue::Null)}) {
        out = stream.ingest(line({{"title", "t"}, {"timestampEpochMicros", bad}}), kNow);
        EXPECT_EQ(out[0].timestamp, kNow);
    }
}

TEST(AdapterStream, WithoutATitleThereIsNoSession)
{
    AdapterStream stream;
    QJsonObject withArt = kTrack;
    withArt.insert("artworkData", pngBase64(Qt::red));
    stream.ingest(line(withArt), kNow);
    EXPECT_EQ(stream.decodeCount(), 1);

    // Null deletes the title and 7 is not text. Both end the session but still produce a snapshot,
    // so the listener learns that there is nothing to show.
    for (const QJsonValue &title : {QJsonValue(QJsonValue::Null), QJsonValue(7)}) {
        auto out = stream.ingest(line({{"title", title}}, true), kNow);
        ASSERT_EQ(out.size(), 1);
        EXPECT_FALSE(out[0].hasSession);
        EXPECT_FALSE(out[0].title.has_value());
        EXPECT_TRUE(out[0].artwork.isNull());
        // The state still says playing, which alone would give 1.0; without a session the rate is
        // 0.
        EXPECT_EQ(out[0].playbackRate, 0.0);
    }
    // The artwork text still in the state is decoded again once a title returns.
    auto out = stream.ingest(line({{"title", ""}}, true), kNow);
    // An empty title is still a title: only a missing one, or one of another type, ends the
    // session.
    EXPECT_TRUE(out[0].hasSession);
    EXPECT_EQ(out[0].title, "");
    EXPECT_FALSE(out[0].artwork.isNull());
    EXPECT_EQ(stream.decodeCount(), 2);
}

TEST(AdapterStream, DecodesArtworkOncePerIdentity)
{
    AdapterStream stream;
    const QString red = pngBase64(Qt::red);
    QJsonObject payload = kTrack;
    payload.insert("artworkData", red);
    // Three lines in one read: a full line, a diff that doesn't mention the artwork, and a full
    // line that repeats it. The one decode must serve all three snapshots.
    auto out = stream.ingest(line(payload) + line({{"playing", false}}, true) + line(payload), kNow);
    ASSERT_EQ(out.size(), 3);
    EXPECT_EQ(stream.decodeCount(), 1);
    for (const MediaSnapshot &s : out) {
        EXPECT_EQ(s.artwork.pixelColor(0, 0), QColor(Qt::red));
        // The identity is the length of the Base64 text, a colon and its first 48 characters, so
        // it can be compared without decoding anything.
        EXPECT_EQ(s.artworkID, QString::number(red.size()) + ":" + red.left(48));
    }
    // Another picture is decoded again.
    out = stream.ingest(line({{"artworkData", pngBase64(Qt::blue, 5)}}, true), kNow);
    // Those 48 characters cover the first 36 bytes of the PNG, which include its width and height.
    // Size 5 therefore changes them, whereas another colour at size 4 would leave them equal and
    // only the length could differ.
    EXPECT_EQ(stream.decodeCount(), 2);
    EXPECT_EQ(out[0].artwork.pixelColor(0, 0), QColor(Qt::blue));
}

TEST(AdapterStream, ATrackWithoutUsableArtworkShowsNone)
{
    struct Case {
        const char *name;
        QJsonValue artwork;
    };
    // Undefined stands for leaving the key out, which the loop below checks before inserting. The
    // last two cases differ in how far they get: one is not valid Base64, the other decodes to
    // bytes that are no picture.
    const Case cases[] = {
        {"absent", QJsonValue(QJsonValue::Undefined)},
        {"empty", QJsonValue("")},
        {"not text", QJsonValue(12)},
        {"not Base64", QJsonValue("@@@@not base64@@@@")},
        {"not an image", QJsonValue(QString::fromLatin1(QByteArray("plain words").toBase64()))},
    };
    for (const Case &c : cases) {
        AdapterStream stream;
        // The red picture comes first in each case, so a null image afterwards shows that the new
        // track did not inherit it.
        QJsonObject first = kTrack;
        first.insert("artworkData", pngBase64(Qt::red));
        stream.ingest(line(first), kNow);

        QJsonObject next{{"title", "Next song"}, {"artist", "Band"}};
        if (!c.artwork.isUndefined())
            next.insert("artworkData", c.artwork);
        const auto out = stream.ingest(line(next), kNow);
        ASSERT_EQ(out.size(), 1) << c.name;
        EXPECT_TRUE(out[0].artwork.isNull()) << c.name;
        // Artwork that fails to decode leaves no identity either, so the snapshot never names a
        // picture it doesn't carry.
        EXPECT_FALSE(out[0].artworkID.has_value()) << c.name;
    }
}

TEST(AdapterStream, DropsEverythingPastTheBufferLimit)
{
    AdapterStream stream;
    stream.ingest(line(kTrack), kNow);
    // The title's string is left open, so the bytes after it belong to one line that has not
    // ended.
    const QByteArray head = R"({"type":"data","payload":{"title":")";
    // Exactly at the limit the bytes wait.
    QByteArray big = head + QByteArray(AdapterStream::kBufferLimit - head.size(), 'x');
    EXPECT_TRUE(stream.ingest(big, kNow).isEmpty());
    EXPECT_EQ(stream.bufferedBytes(), AdapterStream::kBufferLimit);
    // One byte more and they are gone; the rest of the broken line is skipped at its end.
    EXPECT_TRUE(stream.ingest("x", kNow).isEmpty());
    EXPECT_EQ(stream.bufferedBytes(), 0);
    // The text before the line feed closes the string and objects of the dropped start. On its own
    // it is not JSON, so it is skipped, and the diff after it merges into the state from before
    // the overflow.
    const auto out = stream.ingest(QByteArray("xx\"}}\n") + line({{"playing", false}}, true), kNow);
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(out[0].title, "Song");
    EXPECT_FALSE(out[0].isPlaying);
}
