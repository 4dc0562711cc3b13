/*
 * Checks the media adapter's protocol on values built in memory, with no bus, player or network.
 * Player state goes through payloadFor to a payload, optionally through diff, then through line to
 * text, which parsedLine reads back with Qt's JSON parser, so the output is judged by a second
 * JSON implementation. The artwork tests feed tables of addresses to the ArtworkUrls functions,
 * where an empty optional stands for a refusal. The tests share no mutable state, so they can run
 * alone or in any order.
 */
#include "AdapterProtocol.h"
#include "ArtworkUrls.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <gtest/gtest.h>
#include <limits>

using namespace AdapterProtocol;

namespace {
// Reads one line back and returns its payload, checking the envelope on the way. The checks are
// EXPECT because ASSERT cannot be used in a function that returns a value; broken text therefore
// records a failure and yields an empty object. A missing "diff" reads as false, just like an
// explicit false.
QJsonObject parsedLine(const std::string &text, bool *isDiff = nullptr)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    if (isDiff)
        *isDiff = document.object().value("diff").toBool();
    EXPECT_EQ(document.object().value("type"), "data");
    return document.object().value("payload").toObject();
}
}

TEST(MediaAdapterProtocol, Arguments)
{
    using Mode = Arguments::Mode;
    // One command line and what it must parse to. An empty mode means the parser must refuse it,
    // and the remaining fields are then not compared.
    struct Case {
        std::vector<std::string_view> arguments;
        std::optional<Mode> mode;
        bool micros = false;
        int debounce = 0;
        int command = 0;
        std::int64_t position = 0;
    };
    // The numbers after "send" are not a plain range: 2 and 5 pass, while 3, which lies between
    // them, is refused. A number must fill its whole word, so "2x" and "1.5" fail, and the
    // twenty-digit seek position exceeds what 64 bits can hold and must be refused, not wrapped.
    const Case cases[] = {
        {{"stream"}, Mode::Stream},
        {{"stream", "--micros", "--debounce=100"}, Mode::Stream, true, 100},
        {{"stream", "--debounce=-1"}, std::nullopt},
        {{"stream", "--debounce=x"}, std::nullopt},
        {{"stream", "--debounce="}, std::nullopt},
        {{"stream", "--loud"}, std::nullopt},
        {{"send", "2"}, Mode::Send, false, 0, 2},
        {{"send", "5"}, Mode::Send, false, 0, 5},
        {{"send", "3"}, std::nullopt},
        {{"send", "6"}, std::nullopt},
        {{"send", "2x"}, std::nullopt},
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
        std::string name;
        for (const auto word : c.arguments)
            name += std::string(word) + ' ';
        // ASSERT ends the test on a mismatch, so past the check for a refused parse both optionals
        // hold a value and *c.mode may be read.
        ASSERT_EQ(parsed.has_value(), c.mode.has_value()) << name;
        if (!parsed)
            continue;
        EXPECT_EQ(parsed->mode, *c.mode) << name;
        EXPECT_EQ(parsed->micros, c.micros) << name;
        EXPECT_EQ(parsed->debounceMs, c.debounce) << name;
        EXPECT_EQ(parsed->command, c.command) << name;
        EXPECT_EQ(parsed->positionUs, c.position) << name;
    }
}

TEST(MediaAdapterProtocol, BundleIdentifierIsTheDesktopEntryElseTheNameSuffix)
{
    EXPECT_EQ(bundleIdentifier("org.mpris.MediaPlayer2.rhythmbox", "org.gnome.Rhythmbox3"), "org.gnome.Rhythmbox3");
    EXPECT_EQ(bundleIdentifier("org.mpris.MediaPlayer2.spotify", ""), "spotify");
    // The instance part is cut in both spellings, with and without an underscore, so
    // "firefox.instance_1_42" gives "firefox" whichever instance is running.
    EXPECT_EQ(bundleIdentifier("org.mpris.MediaPlayer2.firefox.instance_1_42", ""), "firefox");
    EXPECT_EQ(bundleIdentifier("org.mpris.MediaPlayer2.chromium.instance12345", ""), "chromium");
}

TEST(MediaAdapterProtocol, ChoosesPlayingThenPausedThenByName)
{
    struct Case {
        std::vector<PlayerStatus> players;
        // Index into players as listed, not in sorted order; -1 when the list is empty.
        int chosen;
    };
    // Status outranks name: "c" wins at index 1 because it plays, although "a" sorts first. Equal
    // statuses fall back to the name, so of two playing or two stopped players "a" at index 1 is
    // taken. An unknown status ranks below Paused, which is why "b" beats "a" in the last row.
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
    BusMap metadata{{"xesam:title", BusValue::ofText("Song")},
                    {"xesam:artist", BusValue::ofTexts({"A", "B"})},
                    {"xesam:album", BusValue::ofText("Record")},
                    {"mpris:length", BusValue::ofSigned(215'500'000)}};
    player.properties = {{"PlaybackStatus", BusValue::ofText("Playing")},
                         {"Rate", BusValue::ofDouble(1.25)},
                         {"Metadata", BusValue::ofMap(metadata)}};
    player.positionUs = 1'500'000;
    player.positionStampUs = 1'700'000'000'000'000;
    player.artworkBase64 = "QUJD";

    // What the back end reads, through a JSON parser of its kind.
    const QJsonObject micros = parsedLine(line(payloadFor(player, true), false));
    // The whole object is compared, so an unexpected extra key fails too. The two artists are
    // joined to "A, B", and the identifier falls back to the bus name's suffix "vlc" because the
    // properties hold no desktop entry.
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
    // toInteger returns 0 for anything but a whole number, so this also shows that the timestamp
    // was written without losing digits.
    EXPECT_EQ(micros.value("timestampEpochMicros").toInteger(), 1'700'000'000'000'000);
    // Without micros the times are fractional seconds under other key names: 215'500'000 becomes
    // 215.5 in "duration", and 1'500'000 becomes 1.5 in "elapsedTime".
    const QJsonObject seconds = parsedLine(line(payloadFor(player, false), false));
    EXPECT_EQ(seconds.value("duration").toDouble(), 215.5);
    EXPECT_EQ(seconds.value("elapsedTime").toDouble(), 1.5);
    EXPECT_FALSE(seconds.contains("durationMicros"));

    // Paused: rate 0. A length that is not a finite number is left out; an unsigned one counts.
    player.properties["PlaybackStatus"] = BusValue::ofText("Paused");
    metadata["mpris:length"] = BusValue::ofDouble(std::numeric_limits<double>::infinity());
    player.properties["Metadata"] = BusValue::ofMap(metadata);
    const Payload paused = payloadFor(player, true);
    // The properties still hold a Rate of 1.25 here, so the 0 follows from the status alone.
    EXPECT_EQ(paused.at("playbackRate"), JsonValue::of(0.0));
    EXPECT_EQ(paused.at("playing"), JsonValue::of(false));
    EXPECT_FALSE(paused.contains("durationMicros"));
    metadata["mpris:length"] = BusValue::ofUnsigned(5'000'000);
    player.properties["Metadata"] = BusValue::ofMap(metadata);
    EXPECT_EQ(payloadFor(player, true).at("durationMicros"), JsonValue::of(std::int64_t(5'000'000)));

    // No track: nothing to show.
    player.properties["Metadata"] =
        BusValue::ofMap({{"mpris:trackid", BusValue::ofPath("/org/mpris/MediaPlayer2/TrackList/NoTrack")}});
    // Status, position and artwork are still set on the player, yet the whole payload must be
    // empty, not merely lack a title.
    EXPECT_TRUE(payloadFor(player, true).empty());
}

TEST(MediaAdapterProtocol, DiffHoldsChangesAndNullForRemovedKeys)
{
    const Payload before{{"title", JsonValue::of(std::string("A"))},
                         {"playing", JsonValue::of(true)},
                         {"artworkData", JsonValue::of(std::string("x"))}};
    const Payload after{{"title", JsonValue::of(std::string("B"))},
                        {"playing", JsonValue::of(true)},
                        {"album", JsonValue::of(std::string("C"))}};
    bool isDiff = false;
    // The title went from A to B and the album is new, so both appear with their new values;
    // "playing" is equal on both sides and is left out. The lost artwork must be an explicit null,
    // since a missing key already means unchanged.
    EXPECT_EQ(parsedLine(line(diff(before, after), true), &isDiff),
              (QJsonObject{{"title", "B"}, {"album", "C"}, {"artworkData", QJsonValue::Null}}));
    EXPECT_TRUE(isDiff);
    EXPECT_TRUE(diff(after, after).empty());
    // An empty payload still makes a complete line, with its type, an empty payload object and the
    // closing newline.
    const std::string text = line({}, false);
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
    EXPECT_TRUE(parsedLine(text, &isDiff).isEmpty());
    EXPECT_FALSE(isDiff);
}

// Player texts reach the line intact whatever they hold, and every line stays one line.
TEST(MediaAdapterProtocol, TextsAndNumbersAreValidJson)
{
    // The NUL is appended as a std::string of its own because a plain literal would be cut off at
    // that character when converted.
    const std::string texts[] = {
        "plain",
        "quote \" and backslash \\ and slash /",
        "line\nfeed, return\r, tab\t, bell\a, escape\x1b, unit\x1f, nul in the middle: " + std::string(1, '\0') + "!",
        "Ünïcødé — 日本語 🎵",
        "\x7f delete",
    };
    for (const std::string &text : texts) {
        const std::string out = line({{"title", JsonValue::of(text)}}, false);
        // The one newline is the terminator; the feed inside the third text has to come out
        // escaped, or a reader going line by line would see two broken messages.
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
        EXPECT_EQ(parsedLine(out).value("title").toString().toStdString(), text);
    }
    // JSON has no infinity or NaN: such a number never reaches a line as a number.
    EXPECT_EQ(JsonValue::of(std::numeric_limits<double>::quiet_NaN()), JsonValue::null());
    EXPECT_EQ(JsonValue::of(-std::numeric_limits<double>::infinity()), JsonValue::null());
    const QJsonObject numbers = parsedLine(line({{"a", JsonValue::of(0.1)},
                                                 {"b", JsonValue::of(1e300)},
                                                 {"c", JsonValue::of(std::int64_t(-9'000'000'000'000'000))},
                                                 {"d", JsonValue::of(2.5e-7)}},
                                                false));
    // These comparisons are exact, so the digits written must lead back to the very same double,
    // not just to one close by.
    EXPECT_EQ(numbers.value("a").toDouble(), 0.1);
    EXPECT_EQ(numbers.value("b").toDouble(), 1e300);
    EXPECT_EQ(numbers.value("c").toInteger(), -9'000'000'000'000'000);
    EXPECT_EQ(numbers.value("d").toDouble(), 2.5e-7);
}

TEST(MediaAdapterProtocol, DataUrls)
{
    constexpr size_t cap = kMaxArtworkBytes;
    // The scheme matches in any letter case, and missing padding is tolerated, so "QUI" decodes to
    // "AB". Percent escapes are resolved before base64: %4A is J, which turns "QU%4AD" into "QUJD"
    // and so "ABC". In plain data a lone percent sign stays as it is. An empty base64 body is
    // refused instead of giving empty bytes.
    const struct {
        std::string_view url;
        std::optional<std::string> bytes;
    } cases[] = {
        {"data:image/png;base64,QUJD", "ABC"},
        {"DATA:image/png;base64,QUI=", "AB"},
        {"data:image/png;base64,QUI", "AB"},
        {"data:image/png;base64,QUJD%3D%3D", std::nullopt}, // padding beyond a whole group
        {"data:image/png;base64,QU%4AD", "ABC"},
        {"data:,A%20B", "A B"},
        {"data:,100%", "100%"},
        {"data:image/png;base64,@@", std::nullopt},
        {"data:image/png;base64,QU JD", std::nullopt},
        {"data:image/png;base64,Q===", std::nullopt},
        {"data:image/png;base64", std::nullopt},
        {"data:image/png;base64,", std::nullopt},
        {"file:///x", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ArtworkUrls::decodeDataUrl(c.url, cap), c.bytes) << c.url;
    // The cap counts decoded bytes: the base64 text is about a third longer than cap and still
    // passes when it decodes to exactly cap bytes. Three bytes more are refused outright, not
    // truncated.
    const std::string atCap(cap, 'x');
    EXPECT_EQ(ArtworkUrls::decodeDataUrl("data:;base64," + ArtworkUrls::base64(atCap), cap), atCap);
    EXPECT_EQ(ArtworkUrls::decodeDataUrl("data:;base64," + ArtworkUrls::base64(atCap + "xyz"), cap), std::nullopt);
}

TEST(MediaAdapterProtocol, Base64RoundTripsEveryLength)
{
    std::string bytes;
    // bytes grows by one at the end of each round, so i is also its length: 0 to 69 covers all
    // three padding cases many times. Qt's encoder serves as the independent reference. At length
    // 0 fromBase64 must return empty bytes, although an empty base64 data URL is refused.
    for (int i = 0; i < 70; ++i) {
        const std::string encoded = ArtworkUrls::base64(bytes);
        EXPECT_EQ(QByteArray::fromStdString(encoded), QByteArray::fromStdString(bytes).toBase64()) << i;
        EXPECT_EQ(ArtworkUrls::fromBase64(encoded), bytes) << i;
        // The sum wraps into a byte, giving 200, 237, 18 and so on, so values with the high bit
        // set are covered as well.
        bytes += char(i * 37 + 200);
    }
}

TEST(MediaAdapterProtocol, FileUrls)
{
    // A bare ? or # ends the path, while an escaped %23 becomes a # inside it, so the cut has to
    // come before the decoding. An empty host and localhost both mean this machine; another host
    // is refused, as are a relative path and an escaped NUL, which would end the path early in C
    // calls.
    const struct {
        std::string_view url;
        std::optional<std::string> path;
    } cases[] = {
        {"file:///home/me/cover.png", "/home/me/cover.png"},
        {"FILE:///a%20b/c%23d.jpg", "/a b/c#d.jpg"},
        {"file://localhost/art.png", "/art.png"},
        {"file:/art.png", "/art.png"},
        {"file:///art.png?size=2#top", "/art.png"},
        {"file:///%E6%97%A5.png", "/\xe6\x97\xa5.png"},
        {"file://otherhost/art.png", std::nullopt},
        {"file:art.png", std::nullopt},
        {"file://", std::nullopt},
        {"file:///a%00b.png", std::nullopt},
        {"http://host/art.png", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ArtworkUrls::fileUrlPath(c.url), c.path) << c.url;
    // The scheme comes back in lower case; a colon after a slash, or with nothing before it, does
    // not make one.
    EXPECT_EQ(ArtworkUrls::scheme("HTTPS://x"), "https");
    EXPECT_EQ(ArtworkUrls::scheme("/no/scheme:here"), "");
    EXPECT_EQ(ArtworkUrls::scheme(":x"), "");
}

// A web address goes up to the program as the player wrote it, or not at all: an http(s) one
// with a host, within its bound, without a space or control character that could split or forge
// what the program asks for.
TEST(MediaAdapterProtocol, WebAddressesGoUpUnchangedOrNotAtAll)
{
    const std::string longest = "https://host/" + std::string(ArtworkUrls::kMaxWebAddressBytes - 13, 'a');
    const struct {
        std::string url;
        bool handedUp;
    } cases[] = {
        {"https://i.scdn.co/image/ab67616d0000b273", true},
        {"HTTP://Host:8080/a%20b.png?size=2#x", true},
        {longest, true},
        {longest + "a", false},
        {"http://host/a b.png", false},
        {"http://host/a\nHost: evil", false},
        {std::string("http://host/a\x7f"), false},
        {"http:/host/a.png", false},
        {"http:///a.png", false},
        {"http://", false},
        {"ftp://host/a.png", false},
        {"file:///a.png", false},
        {"data:image/png;base64,QUJD", false},
        {"", false},
    };
    // The address is cut to 60 characters in the message, since the longest ones would flood the
    // output.
    for (const auto &c : cases)
        EXPECT_EQ(ArtworkUrls::isWebAddress(c.url), c.handedUp) << c.url.substr(0, 60);

    // In the line: the address itself; a picture the adapter read wins over it.
    PlayerState player;
    player.busName = "org.mpris.MediaPlayer2.browser";
    player.properties = {{"PlaybackStatus", BusValue::ofText("Playing")},
                         {"Metadata", BusValue::ofMap({{"xesam:title", BusValue::ofText("Live")}})}};
    player.artworkUrl = cases[1].url;
    // The local variable hides the function of the same name, hence the qualified call. The
    // address used has an upper-case scheme, an escape, a query and a fragment, so any normalising
    // on the way would show.
    const QJsonObject line = parsedLine(AdapterProtocol::line(payloadFor(player, true), false));
    EXPECT_EQ(line.value("artworkUrl").toString().toStdString(), cases[1].url);
    EXPECT_FALSE(line.contains("artworkData"));
    // artworkUrl stays set, so both sources are present and the payload must carry just the
    // picture data.
    player.artworkBase64 = "QUJD";
    const Payload both = payloadFor(player, true);
    EXPECT_FALSE(both.contains("artworkUrl"));
    EXPECT_EQ(both.at("artworkData"), JsonValue::of(std::string("QUJD")));
}
