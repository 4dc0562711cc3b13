/*
 * Checks the functions that turn model values into the texts, colours, glyphs and widths of the
 * dashboard tiles. They are called directly with plain values, without models or an event loop,
 * and instants, zones and locales are passed in so the results do not hang on the machine's
 * settings. Many tests walk a table of inputs and expected results, chosen around rounding edges,
 * missing values and numbers that are not finite.
 */
#include "DashboardTiles.h"

#include "DS.h"
#include "Format.h"
#include "Lucide.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace DashboardTiles;

namespace {
// NaN compares false with every number, so a range check written as a comparison can let it slip
// through. The tests feed it in as a value of its own for that reason.
const double notANumber = std::numeric_limits<double>::quiet_NaN();
const double infinity = std::numeric_limits<double>::infinity();
using Load = StatBar::Load;
}

TEST(DashboardTiles, StatBarClampsOnceAndUsesTheClampedFractionForNumberColourAndWidth)
{
    struct Case {
        std::optional<double> value;
        QString number;
        Load load;
        double fill; // in a bar 100 wide; 0: no fill at all
    };
    // The colour changes at 0.55 and 0.8 of the unrounded fraction, the number is rounded: 0.7999
    // reads 80 but is still warn. 1.7 is cut to 1 and -0.2 to 0. Infinity counts as 0, like NaN,
    // and not as a full bar. A missing value has no fill, whereas a zero still gets the floor of
    // 3.
    const Case cases[] = {
        {0.549, "55", Load::ok, 54.9}, // below 55 by colour, 55 by rounding
        {0.55, "55", Load::warn, 55},  {0.7999, "80", Load::warn, 79.99},
        {0.8, "80", Load::high, 80},   {1.7, "100", Load::high, 100},
        {-0.2, "0", Load::ok, 3},      {notANumber, "0", Load::ok, 3},
        {infinity, "0", Load::ok, 3},  {std::nullopt, "—", Load::ok, 0},
        {0.005, "1", Load::ok, 3}, // half away from zero; the 3 pt floor
    };
    for (const Case &c : cases) {
        const StatBar bar = statBar(c.value);
        const QString name = c.value ? QString::number(*c.value) : QStringLiteral("none");
        EXPECT_EQ(bar.number, c.number) << name.toStdString();
        EXPECT_EQ(bar.load, c.load) << name.toStdString();
        // Compared with a tolerance because fractions such as 0.549 have no exact binary form.
        EXPECT_NEAR(bar.fillWidth(100), c.fill, 1e-9) << name.toStdString();
        EXPECT_EQ(bar.hasValue, c.value.has_value());
    }
    EXPECT_EQ(loadColor(Load::ok), DS::Load::ok());
    EXPECT_EQ(loadColor(Load::warn), DS::Load::warn());
    EXPECT_EQ(loadColor(Load::high), DS::Load::high());
    // A bar with no room still shows its floor, never a negative or NaN width.
    EXPECT_EQ(statBar(0.5).fillWidth(notANumber), 3);
    EXPECT_EQ(statBar(0.5).fillWidth(-20), 3);
}

TEST(DashboardTiles, NowPlayingLinesFallBackFromArtistToAlbumToABlank)
{
    EXPECT_EQ(nowPlayingTitle(QStringLiteral("Song")), "Song");
    EXPECT_EQ(nowPlayingTitle(std::nullopt), "—");
    // The artist wins when both are there; the album is only the fallback.
    EXPECT_EQ(nowPlayingSecondLine(QStringLiteral("Artist"), QStringLiteral("Album")), "Artist");
    EXPECT_EQ(nowPlayingSecondLine(std::nullopt, QStringLiteral("Album")), "Album");
    // The blank is one space, so code that tests this line for emptiness will not find it empty.
    EXPECT_EQ(nowPlayingSecondLine(std::nullopt, std::nullopt), " ");
}

TEST(DashboardTiles, WeatherStates)
{
    // Unavailable only while nothing is held: a held weather outlives a failure.
    EXPECT_TRUE(weatherUnavailable(false, true));
    // The first argument says whether a weather is held, the second whether fetching failed. Only
    // the pair false and true gives unavailable, so before a failure the tile still counts as
    // waiting.
    EXPECT_FALSE(weatherUnavailable(true, true));
    EXPECT_FALSE(weatherUnavailable(false, false));
    EXPECT_EQ(temperatureText(-3), "-3°");
    EXPECT_EQ(temperatureText(21), "21°");
    EXPECT_EQ(temperatureText(std::nullopt), "—°");
    EXPECT_EQ(conditionText(std::nullopt), "—");
    EXPECT_EQ(conditionText(QStringLiteral("Partly cloudy")), "Partly cloudy");
    // Upper-casing depends on the language: Turkish, for one, turns the i of Lisbon into a dotted
    // capital. A fixed locale keeps the expected text stable.
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(placeLine(QStringLiteral("Lisbon"), true, en), "LISBON");
    // With the flag off the place is left out even though a name is known.
    EXPECT_EQ(placeLine(QStringLiteral("Lisbon"), false, en), "");
    EXPECT_EQ(placeLine(std::nullopt, true, en), "");
}

TEST(DashboardTiles, ClockShowsTwentyFourHoursEvenInATwelveHourLocale)
{
    const QTimeZone berlin("Europe/Berlin");
    const QDateTime at = QDateTime(QDate(2026, 12, 15), QTime(9, 5, 42), berlin);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // This locale would normally write 9:05 AM. The clock keeps 24 hours and the leading zero, and
    // drops the seconds.
    EXPECT_EQ(clockTime(at, berlin, us), "09:05");
    // The locale supplies the names of day and month but not their order: an American date would
    // put the month first.
    EXPECT_EQ(clockDate(at, berlin, us), "Tue 15 Dec");
    EXPECT_EQ(clockDate(at, berlin, QLocale(QLocale::German, QLocale::Germany)), "Di. 15 Dez.");
    // The date changes at local midnight, not UTC's.
    const QDateTime late = QDateTime(QDate(2026, 12, 15), QTime(23, 30), QTimeZone::utc());
    // Berlin is one hour ahead of UTC in December, so 23:30 on Tuesday in UTC is 00:30 on
    // Wednesday there.
    EXPECT_EQ(clockDate(late, berlin, us), "Wed 16 Dec");
    EXPECT_EQ(clockTime(late, berlin, us), "00:30");
}

TEST(DashboardTiles, TimeLabelTruncatesMinutesTowardsZero)
{
    const QTimeZone zone("Europe/Berlin");
    const QDateTime now(QDate(2026, 12, 15), QTime(10, 0), zone);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // Offsets in seconds from 10:00. 119 s holds one whole minute, and -59 s truncates to 0 where
    // rounding down would give -1. A start in the past reads "now" however long ago it was, as
    // with -20 minutes. From 3600 s on the label is a time of day in the locale's own form, here
    // 11:00 AM, unlike the clock tile.
    const std::pair<qint64, QString> cases[] = {
        {30, "now"},    {-20 * 60, "now"},   {59, "now"},      {-59, "now"},
        {119, "in 1m"}, {12 * 60, "in 12m"}, {3599, "in 59m"}, {3600, "11:00 AM"},
    };
    for (const auto &[seconds, label] : cases) {
        // ICU puts a narrow or a no-break space before AM.
        QString got = timeLabel(now.addSecs(seconds), now, zone, us);
        got.replace(QChar(0x202f), QLatin1Char(' ')).replace(QChar(0x00a0), QLatin1Char(' '));
        EXPECT_EQ(got, label) << seconds;
    }
}

TEST(DashboardTiles, FocusTimerTexts)
{
    EXPECT_EQ(remainingText(0), "0:00");
    EXPECT_EQ(remainingText(59), "0:59");
    // 3725 is 3600 + 2 * 60 + 5. The hour appears only when there is one, and the minutes then get
    // two digits.
    EXPECT_EQ(remainingText(3725), "1:02:05");
    EXPECT_EQ(remainingText(notANumber), "0:00");
    EXPECT_EQ(remainingText(-4), "0:00");
    // Compared with the shared playback format rather than a literal, so the two must agree on a
    // number far beyond any integer type.
    EXPECT_EQ(remainingText(1e300), Format::asPlaybackTime(1e300));
    using Phase = TimerManager::Phase;
    // Paused takes precedence over the phase; without a pause, no phase at all reads like work.
    EXPECT_EQ(phaseLabel(true, Phase::Work), "Paused");
    EXPECT_EQ(phaseLabel(true, Phase::None), "Paused");
    EXPECT_EQ(phaseLabel(false, Phase::Work), "Focus");
    EXPECT_EQ(phaseLabel(false, Phase::ShortBreak), "Break");
    EXPECT_EQ(phaseLabel(false, Phase::LongBreak), "Long Break");
    EXPECT_EQ(phaseLabel(false, Phase::None), "Focus");
    // The arguments are the total and the number shown. When the total is not larger the text is
    // empty, so a total of 0 against 3 rows never gives a negative count.
    EXPECT_EQ(moreText(3, 2), "+1 more");
    EXPECT_EQ(moreText(7, 3), "+4 more");
    EXPECT_EQ(moreText(2, 2), "");
    EXPECT_EQ(moreText(0, 3), "");
}

TEST(DashboardTiles, NoteTitleAndSnippet)
{
    struct Case {
        QString text;
        QString title;
        QString snippet;
    };
    // The title is the first line that is not blank, and the snippet is what follows, with line
    // feeds turned into spaces and the ends trimmed. A note with nothing but white space gets the
    // title "Note". Heading marks are kept. The no-break and the ideographic space around "body"
    // are trimmed as well.
    const Case cases[] = {
        {"  \n\n  Groceries  \nmilk\n\neggs", "Groceries", "milk  eggs"},
        {"# Shopping", "# Shopping", ""},
        {"Only line", "Only line", ""},
        {"", "Note", ""},
        {" \n\t\n  ", "Note", ""},
        // Only spaces and tabs are trimmed: a carriage return is text.
        {"\tTitle\t\n\u00a0body\u3000", "Title", "body"},
        {"Title\n\nmore\n", "Title", "more"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(noteTitle(c.text), c.title) << c.text.toStdString();
        EXPECT_EQ(noteSnippet(c.text), c.snippet) << c.text.toStdString();
    }
    EXPECT_EQ(noteTitle("Title\r\nbody"), "Title\r");
    // The result is an index into the list, or -1 when no text has anything to show, the empty
    // list included.
    EXPECT_EQ(shownNote({" \n ", "", "Second"}), 2);
    EXPECT_EQ(shownNote({" \n ", ""}), -1);
    EXPECT_EQ(shownNote({}), -1);
}

TEST(DashboardTiles, ClipLabelByKind)
{
    struct Case {
        ClipboardKind kind;
        std::optional<QString> text;
        std::optional<QStringList> files;
        QString label;
    };
    // An image ignores its text. Files are named by the last part of the first path, even with a
    // slash at its end, plus the number of the others: three paths give "+2". Without paths the
    // label is "Files". Text kinds are trimmed and their line feeds become spaces; if nothing is
    // left, the label is "Text".
    const Case cases[] = {
        {ClipboardKind::Image, QStringLiteral("ignored"), std::nullopt, "Image"},
        {ClipboardKind::File, std::nullopt, QStringList{"/home/a/report.pdf", "/home/a/b.png", "/tmp/c"},
         "report.pdf +2"},
        {ClipboardKind::File, std::nullopt, QStringList{"/home/a/Photos/"}, "Photos"},
        {ClipboardKind::File, std::nullopt, std::nullopt, "Files"},
        {ClipboardKind::File, std::nullopt, QStringList{}, "Files"},
        {ClipboardKind::Text, QStringLiteral("  \n \n "), std::nullopt, "Text"},
        {ClipboardKind::Text, std::nullopt, std::nullopt, "Text"},
        {ClipboardKind::Text, QStringLiteral("first\nsecond"), std::nullopt, "first second"},
        {ClipboardKind::Link, QStringLiteral(" https://example.org\t"), std::nullopt, "https://example.org"},
        {ClipboardKind::Color, QStringLiteral("#FF8800"), std::nullopt, "#FF8800"},
        {ClipboardKind::Code, QStringLiteral("int x;\n"), std::nullopt, "int x;"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(clipLabel(c.kind, c.text, c.files), c.label) << c.label.toStdString();
    EXPECT_EQ(clipGlyph(ClipboardKind::Text), Lucide::text());
    EXPECT_EQ(clipGlyph(ClipboardKind::Link), Lucide::link());
    EXPECT_EQ(clipGlyph(ClipboardKind::Image), Lucide::cam());
    EXPECT_EQ(clipGlyph(ClipboardKind::File), Lucide::folder());
    EXPECT_EQ(clipGlyph(ClipboardKind::Color), Lucide::pipette());
    EXPECT_EQ(clipGlyph(ClipboardKind::Code), Lucide::dev());
}

TEST(DashboardTiles, DeviceLevelAndBatteryPower)
{
    EXPECT_EQ(levelText(20), "20%");
    // 20 is the last level in red and 21 the first in green. An unknown level is neither, and
    // takes the tertiary text colour.
    EXPECT_EQ(levelColor(20), DS::recordingRed());
    EXPECT_EQ(levelText(21), "21%");
    EXPECT_EQ(levelColor(21), DS::batteryGreen());
    EXPECT_EQ(levelText(std::nullopt), "—");
    EXPECT_EQ(levelColor(std::nullopt), DS::textTertiary());
    EXPECT_EQ(powerText(true, true), "Charging");
    // Charging wins whatever the second flag says; being plugged in matters only while not
    // charging.
    EXPECT_EQ(powerText(true, false), "Charging");
    EXPECT_EQ(powerText(false, true), "Plugged in");
    EXPECT_EQ(powerText(false, false), "On battery");
    EXPECT_EQ(powerColor(true), DS::batteryGreen());
    EXPECT_EQ(powerColor(false), DS::textSecondary());
    EXPECT_EQ(percentText(87), "87%");
}

TEST(DashboardTiles, PlaceNamesAndWorldTimes)
{
    // The name is the last part of the zone id that is not empty, with underscores as spaces. That
    // is why "Europe//" gives Europe, while "//" has no such part and comes back unchanged.
    EXPECT_EQ(placeName("America/Argentina/Buenos_Aires"), "Buenos Aires");
    EXPECT_EQ(placeName("Europe/Berlin"), "Berlin");
    EXPECT_EQ(placeName("Etc_Zone"), "Etc Zone");
    EXPECT_EQ(placeName("UTC"), "UTC");
    EXPECT_EQ(placeName("Europe//"), "Europe");
    EXPECT_EQ(placeName("//"), "//");
    // Tokyo is nine hours ahead of UTC, so 20:30 becomes 05:30 of the next day; the text does not
    // show the change of day. The fallback Berlin is one hour ahead in January, hence 21:30.
    const QDateTime at(QDate(2026, 1, 14), QTime(20, 30), QTimeZone::utc());
    const QTimeZone berlin("Europe/Berlin");
    const QLocale c(QLocale::C);
    EXPECT_EQ(worldTime("Asia/Tokyo", at, berlin, c), "05:30");
    // A zone nobody knows shows the fallback's time.
    EXPECT_EQ(worldTime("Atlantis/Lost_City", at, berlin, c), "21:30");
    EXPECT_EQ(worldTime("", at, berlin, c), "21:30");
}

TEST(DashboardTiles, DurationInWholeMinutes)
{
    // Seconds are cut off, not rounded: 5430 s is 90.5 minutes and reads 1h 30m. Full hours keep
    // their "0m". Negative and non-finite values read as zero. The last case shows an upper limit:
    // 16666666666666 * 60 + 40 is exactly 10^15 minutes, which still fits a 64-bit integer where
    // 1e300 would not.
    const std::pair<double, QString> cases[] = {
        {0, "0m"},
        {59, "0m"},
        {60, "1m"},
        {3599, "59m"},
        {3600, "1h 0m"},
        {5430, "1h 30m"},
        {86399, "23h 59m"},
        {-5, "0m"},
        {notANumber, "0m"},
        {infinity, "0m"},
        {1e300, "16666666666666h 40m"},
    };
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(duration(seconds), text) << seconds;
}
