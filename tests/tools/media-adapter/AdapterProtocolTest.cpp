#include "AdapterProtocol.h"

#include <QDBusObjectPath>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace AdapterProtocol;

TEST(MediaAdapterProtocol, Arguments)
{
    using Mode = Arguments::Mode;
    struct Case {
        QStringList arguments;
        std::optional<Mode> mode;
        bool micros = false;
        int debounce = 0;
        int command = 0;
        qint64 position = 0;
    };
    const Case cases[] = {
        {{"stream"}, Mode::Stream},
        {{"stream", "--micros", "--debounce=100"}, Mode::Stream, true, 100},
        {{"stream", "--debounce=-1"}, std::nullopt},
        {{"stream", "--debounce=x"}, std::nullopt},
        {{"stream", "--loud"}, std::nullopt},
        {{"send", "2"}, Mode::Send, false, 0, 2},
        {{"send", "5"}, Mode::Send, false, 0, 5},
        {{"send", "3"}, std::nullopt},
        {{"send", "6"}, std::nullopt},
        {{"send"}, std::nullopt},
        {{"send", "1", "2"}, std::nullopt},
        {{"seek", "123"}, Mode::Seek, false, 0, 0, 123},
        {{"seek", "-1"}, std::nullopt},
        {{"seek", "1.5"}, std::nullopt},
        {{"seek", "99999999999999999999"}, std::nullopt},
        {{}, std::nullopt},
        {{"play"}, std::nullopt},
    };
    for (const Case &c : cases) {
        const auto parsed = parseArguments(c.arguments);
        const QString name = c.arguments.join(' ');
        ASSERT_EQ(parsed.has_value(), c.mode.has_value()) << qPrintable(name);
        if (!parsed)
            continue;
        EXPECT_EQ(parsed->mode, *c.mode) << qPrintable(name);
        EXPECT_EQ(parsed->micros, c.micros) << qPrintable(name);
        EXPECT_EQ(parsed->debounceMs, c.debounce) << qPrintable(name);
        EXPECT_EQ(parsed->command, c.command) << qPrintable(name);
        EXPECT_EQ(parsed->positionUs, c.position) << qPrintable(name);
    }
}

TEST(MediaAdapterProtocol, BundleIdentifierIsTheDesktopEntryElseTheNameSuffix)
{
    EXPECT_EQ(bundleIdentifier("org.mpris.MediaPlayer2.rhythmbox", "org.gnome.Rhythmbox3"), "org.gnome.Rhythmbox3");
    EXPECT_EQ(bundleIdentifier("org.mpris.MediaPlayer2.spotify", ""), "spotify");
    EXPECT_EQ(bundleIdentifier("org.mpris.MediaPlayer2.firefox.instance_1_42", ""), "firefox");
    EXPECT_EQ(bundleIdentifier("org.mpris.MediaPlayer2.chromium.instance12345", ""), "chromium");
}

TEST(MediaAdapterProtocol, ChoosesPlayingThenPausedThenByName)
{
    struct Case {
        QList<PlayerStatus> players;
        int chosen;
    };
    const Case cases[] = {
        {{}, -1},
        {{{"b", "Paused"}, {"a", "Stopped"}}, 0},
        {{{"b", "Paused"}, {"c", "Playing"}, {"a", "Paused"}}, 1},
        {{{"b", "Playing"}, {"a", "Playing"}}, 1},
        {{{"b", "Stopped"}, {"a", "Stopped"}}, 1},
        {{{"b", "Paused"}, {"a", "Weird"}}, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(choosePlayer(c.players), c.chosen);
}

TEST(MediaAdapterProtocol, PayloadOfAPlayer)
{
    PlayerState player;
    player.busName = "org.mpris.MediaPlayer2.vlc";
    player.properties = {
        {"PlaybackStatus", "Playing"},
        {"Rate", 1.25},
        {"Metadata", QVariantMap{{"xesam:title", "Song"},
                                 {"xesam:artist", QStringList{"A", "B"}},
                                 {"xesam:album", "Record"},
                                 {"mpris:length", qlonglong(215'500'000)}}},
    };
    player.positionUs = 1'500'000;
    player.positionStampUs = 1'700'000'000'000'000;
    player.artworkBase64 = "QUJD";

    const QJsonObject micros = payloadFor(player, true);
    EXPECT_EQ(micros, (QJsonObject{{"title", "Song"},
                                   {"artist", "A, B"},
                                   {"album", "Record"},
                                   {"playing", true},
                                   {"bundleIdentifier", "vlc"},
                                   {"durationMicros", qint64(215'500'000)},
                                   {"elapsedTimeMicros", qint64(1'500'000)},
                                   {"timestampEpochMicros", qint64(1'700'000'000'000'000)},
                                   {"playbackRate", 1.25},
                                   {"artworkData", "QUJD"}}));
    const QJsonObject seconds = payloadFor(player, false);
    EXPECT_EQ(seconds.value("duration").toDouble(), 215.5);
    EXPECT_EQ(seconds.value("elapsedTime").toDouble(), 1.5);
    EXPECT_FALSE(seconds.contains("durationMicros"));

    // Paused: rate 0. A length that is not a finite number is left out.
    player.properties["PlaybackStatus"] = "Paused";
    QVariantMap metadata = player.properties["Metadata"].toMap();
    metadata["mpris:length"] = std::numeric_limits<double>::infinity();
    player.properties["Metadata"] = metadata;
    const QJsonObject paused = payloadFor(player, true);
    EXPECT_EQ(paused.value("playbackRate").toDouble(), 0.0);
    EXPECT_FALSE(paused.value("playing").toBool(true));
    EXPECT_FALSE(paused.contains("durationMicros"));

    // No track: nothing to show.
    player.properties["Metadata"] = QVariantMap{{"mpris:trackid", QVariant::fromValue(QDBusObjectPath(
                                                                      "/org/mpris/MediaPlayer2/TrackList/NoTrack"))}};
    EXPECT_TRUE(payloadFor(player, true).isEmpty());
}

TEST(MediaAdapterProtocol, DiffHoldsChangesAndNullForRemovedKeys)
{
    const QJsonObject before{{"title", "A"}, {"playing", true}, {"artworkData", "x"}};
    const QJsonObject after{{"title", "B"}, {"playing", true}, {"album", "C"}};
    EXPECT_EQ(diff(before, after), (QJsonObject{{"title", "B"}, {"album", "C"}, {"artworkData", QJsonValue::Null}}));
    EXPECT_TRUE(diff(after, after).isEmpty());
    const QByteArray text = line(QJsonObject{{"title", "B"}}, true);
    EXPECT_TRUE(text.endsWith('\n'));
    EXPECT_EQ(QJsonDocument::fromJson(text).object(),
              (QJsonObject{{"type", "data"}, {"diff", true}, {"payload", QJsonObject{{"title", "B"}}}}));
}

TEST(MediaAdapterProtocol, DataUrls)
{
    EXPECT_EQ(decodeDataUrl("data:image/png;base64,QUJD"), QByteArray("ABC"));
    EXPECT_EQ(decodeDataUrl("data:,A%20B"), QByteArray("A B"));
    EXPECT_EQ(decodeDataUrl("data:image/png;base64,@@"), std::nullopt);
    EXPECT_EQ(decodeDataUrl("data:image/png;base64"), std::nullopt);
    EXPECT_EQ(decodeDataUrl("file:///x"), std::nullopt);
    const QByteArray huge = "data:;base64," + QByteArray(kMaxArtworkBytes + 3, 'A').toBase64();
    EXPECT_EQ(decodeDataUrl(huge), std::nullopt);
}
