/*
 * Feeds iCalendar text to ICalendarFile and checks the occurrences it expands for a given range
 * and zone. Most tests go through read(), which wraps the events in a calendar, parses it and
 * turns every occurrence into one line of text, so a whole result compares as a list of strings.
 * The library lock is taken before parsing and held until the file object is gone. The last test
 * measures time as well, since its rules and nesting are built to make expansion or parsing run
 * away.
 */
#include "ICalTime.h"
#include "ICalendarReader.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {
// Berlin's rules under a name no system knows, so only the file's own definition can give them.
const char *ownZone = "BEGIN:VTIMEZONE\r\nTZID:Office Time\r\n"
                      "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nDTSTART:19700329T020000\r\n"
                      "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nEND:DAYLIGHT\r\n"
                      "BEGIN:STANDARD\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nDTSTART:19701025T030000\r\n"
                      "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";

// Takes whole components, each ending in CRLF, or nothing. The zone definition goes in every time,
// so any event may refer to Office Time.
QByteArray calendar(const QByteArray &events)
{
    return QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n") + ownZone + events
           + "END:VCALENDAR\r\n";
}

const QTimeZone berlin("Europe/Berlin");

// Midnight in 2026 in the given zone. The tests use it for range bounds, where the end itself is
// outside: day(3, 24) to day(3, 25) is the one day 24 March.
QDateTime day(int month, int dayOfMonth, const QTimeZone &zone = berlin)
{
    return QDateTime(QDate(2026, month, dayOfMonth), QTime(0, 0), zone);
}

// "MM-dd HH:mm+minutes title" in `zone`, in start order.
QStringList read(const QByteArray &events, const QDateTime &from, const QDateTime &to, const QTimeZone &zone = berlin)
{
    // Declared before the file, so the file is destroyed first and even its cleanup runs under the
    // lock.
    const auto lock = ICalTime::lockLibrary();
    auto file = ICalendarFile::parse(calendar(events), QStringLiteral("fallback"));
    if (!file)
        return {QStringLiteral("<unreadable>")};
    QStringList out;
    for (const CalendarOccurrence &o : file->occurrences(from, to, zone))
        out.append(QStringLiteral("%1+%2 %3%4")
                       .arg(o.start.toTimeZone(zone).toString(QStringLiteral("MM-dd HH:mm")))
                       .arg(o.start.secsTo(o.end) / 60)
                       .arg(o.title, o.allDay ? QStringLiteral(" (all day)") : QString()));
    return out;
}
}

// The weekly case crosses 29 March, when Berlin goes from +0100 to +0200. The meeting at 10:00 is
// 09:00 UTC on 23 March and 08:00 UTC on 30 March, so stepping by a fixed 168 hours would show
// 11:00.
TEST(ICalendarReader, ExpandsInWallTimeAndMatchesExceptionsAsInstants)
{
    // In the exception case the EXDATE 08:00 UTC on 30 March is 10:00 at +0200 and removes that
    // instance. UNTIL equals the instance of 4 May, which stays, so the limit is inclusive. The
    // override for 27 April moves to 9 April, 10:00 UTC or 12:00 in Berlin, and with no end of its
    // own keeps the series' hour. The one moved to 1 June leaves the range, and the cancelled one
    // of 20 April drops out.
    const struct {
        const char *name;
        // In the zone case 09:00 in New York on 24 March is 13:00 UTC, as summer time has begun
        // there, and 14:00 in Berlin, where it has not. The unknown Mars/Olympus keeps its 09:00
        // as wall time in the query's zone.
        QByteArray events;
        // An event counts when it overlaps the range. Night began on 23 March but runs to 01:00 on
        // the 24th, so it is in; Point has no length and starts exactly at the end bound, so it is
        // out.
        QDateTime from, to;
        // Minutes are elapsed time: 1440 is one day, and 25 to 28 March with an exclusive end is
        // three days, 4320. The RDATE instance on 1 April takes over that length though only its
        // date is given.
        QStringList expected;
    } cases[] = {
        {"weekly 10:00 stays 10:00 across the change to summer time",
         "BEGIN:VEVENT\r\nUID:w\r\nSUMMARY:Weekly\r\nDTSTART;TZID=Office Time:20260323T100000\r\n"
         "DTEND;TZID=Office Time:20260323T103000\r\nRRULE:FREQ=WEEKLY;COUNT=3\r\nEND:VEVENT\r\n",
         day(3, 22),
         day(4, 20),
         {"03-23 10:00+30 Weekly", "03-30 10:00+30 Weekly", "04-06 10:00+30 Weekly"}},
        {"EXDATE in UTC, overrides moved into, within and out of the range, one cancelled",
         "BEGIN:VEVENT\r\nUID:s\r\nSUMMARY:Sync\r\nDTSTART;TZID=Office Time:20260323T100000\r\nDURATION:PT1H\r\n"
         "RRULE:FREQ=WEEKLY;UNTIL=20260504T080000Z\r\nEXDATE:20260330T080000Z\r\nEND:VEVENT\r\n"
         "BEGIN:VEVENT\r\nUID:s\r\nSUMMARY:Sync moved\r\nRECURRENCE-ID;TZID=Office Time:20260406T100000\r\n"
         "DTSTART;TZID=Office Time:20260404T150000\r\nDTEND;TZID=Office Time:20260404T153000\r\nEND:VEVENT\r\n"
         "BEGIN:VEVENT\r\nUID:s\r\nSUMMARY:Sync early\r\nRECURRENCE-ID:20260427T080000Z\r\n"
         "DTSTART:20260409T100000Z\r\nEND:VEVENT\r\n"
         "BEGIN:VEVENT\r\nUID:s\r\nSUMMARY:Sync late\r\nRECURRENCE-ID;TZID=Office Time:20260413T100000\r\n"
         "DTSTART;TZID=Office Time:20260601T100000\r\nEND:VEVENT\r\n"
         "BEGIN:VEVENT\r\nUID:s\r\nSUMMARY:Sync off\r\nRECURRENCE-ID;TZID=Office Time:20260420T100000\r\n"
         "DTSTART;TZID=Office Time:20260420T100000\r\nSTATUS:CANCELLED\r\nEND:VEVENT\r\n",
         day(3, 22),
         day(5, 10),
         {"03-23 10:00+60 Sync", "04-04 15:00+30 Sync moved", "04-09 12:00+60 Sync early", "05-04 10:00+60 Sync"}},
        {"a system zone by name, an unknown one floats in the query's zone",
         "BEGIN:VEVENT\r\nUID:ny\r\nSUMMARY:NY\r\nDTSTART;TZID=America/New_York:20260324T090000\r\n"
         "DTEND;TZID=America/New_York:20260324T093000\r\nEND:VEVENT\r\n"
         "BEGIN:VEVENT\r\nUID:mars\r\nSUMMARY:Mars\r\nDTSTART;TZID=Mars/Olympus:20260324T090000\r\n"
         "DTEND;TZID=Mars/Olympus:20260324T091500\r\nEND:VEVENT\r\n",
         day(3, 24),
         day(3, 25),
         {"03-24 09:00+15 Mars", "03-24 14:00+30 NY"}},
        {"all-day: no end is one day, the end date is exclusive; RDATE adds an instance",
         "BEGIN:VEVENT\r\nUID:a\r\nSUMMARY:One\r\nDTSTART;VALUE=DATE:20260324\r\nEND:VEVENT\r\n"
         "BEGIN:VEVENT\r\nUID:b\r\nSUMMARY:Three\r\nDTSTART;VALUE=DATE:20260325\r\nDTEND;VALUE=DATE:20260328\r\n"
         "RDATE;VALUE=DATE:20260401\r\nEND:VEVENT\r\n",
         day(3, 24),
         day(4, 2),
         {"03-24 00:00+1440 One (all day)", "03-25 00:00+4320 Three (all day)", "04-01 00:00+4320 Three (all day)"}},
        {"across midnight; a zero-length event counts by its start; a broken event beside good ones",
         "BEGIN:VEVENT\r\nUID:n\r\nSUMMARY:Night\r\nDTSTART:20260323T220000Z\r\nDTEND:20260324T000000Z\r\nEND:"
         "VEVENT\r\n"
         "BEGIN:VEVENT\r\nUID:z\r\nSUMMARY:Point\r\nDTSTART;TZID=Office Time:20260325T000000\r\nEND:VEVENT\r\n"
         "BEGIN:VEVENT\r\nUID:bad\r\nSUMMARY:Broken\r\nDTSTART:2026-03-24 nonsense\r\nEND:VEVENT\r\n"
         "BEGIN:VEVENT\r\nUID:d\r\nSUMMARY:Daily\r\nDTSTART:20260320T070000Z\r\nDURATION:PT30M\r\n"
         "RRULE:FREQ=DAILY;UNTIL=20260324T070000Z\r\nEND:VEVENT\r\n",
         day(3, 24),
         day(3, 25),
         {"03-23 23:00+120 Night", "03-24 08:00+30 Daily"}},
    };
    // Joined into one string so that a failure prints both lists in readable form beside the
    // case's name.
    for (const auto &c : cases)
        EXPECT_EQ(read(c.events, c.from, c.to).join(u'|').toStdString(), c.expected.join(u'|').toStdString()) << c.name;
}

TEST(ICalendarReader, FloatingAndAllDayTimesFollowTheQueryZone)
{
    const QByteArray events = "BEGIN:VEVENT\r\nUID:f\r\nSUMMARY:Float\r\nDTSTART:20260324T090000\r\n"
                              "DTEND:20260324T100000\r\nEND:VEVENT\r\n"
                              "BEGIN:VEVENT\r\nUID:a\r\nSUMMARY:Day\r\nDTSTART;VALUE=DATE:20260324\r\nEND:VEVENT\r\n";
    const QTimeZone tokyo("Asia/Tokyo");
    // The same strings are expected for both zones although the instants differ: midnight of 24
    // March in Tokyo is eight hours before midnight in Berlin.
    for (const QTimeZone &zone : {berlin, tokyo}) {
        EXPECT_EQ(read(events, day(3, 24, zone), day(3, 25, zone), zone),
                  (QStringList{"03-24 00:00+1440 Day (all day)", "03-24 09:00+60 Float"}))
            << zone.id().toStdString();
    }
}

TEST(ICalendarReader, KeepsTextFieldsAndNamesEventsWithoutUid)
{
    // Taken here because this test does not go through read(). It covers the expansion and the
    // second parse too.
    const auto lock = ICalTime::lockLibrary();
    // The doubled backslashes put \, and \n into the file, the iCalendar escapes for a comma and a
    // line break in text. The event has no UID, SUMMARY or end.
    auto file = ICalendarFile::parse(calendar("BEGIN:VEVENT\r\nDTSTART:20260324T090000Z\r\nLOCATION:Room\\, 4\r\n"
                                              "DESCRIPTION:Line 1\\nJoin: https://zoom.us/j/1\r\n"
                                              "URL:https://example.org/e\r\nEND:VEVENT\r\n"),
                                     QStringLiteral("file-name"));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->eventCount(), 1);
    const auto list = file->occurrences(day(3, 24), day(3, 25), berlin);
    ASSERT_EQ(list.size(), 1);
    // Without a UID the name passed to parse() serves as the identifier.
    EXPECT_EQ(list[0].identifier, "file-name");
    EXPECT_EQ(list[0].title, "");
    EXPECT_EQ(list[0].location, "Room, 4");
    EXPECT_EQ(list[0].notes, "Line 1\nJoin: https://zoom.us/j/1");
    EXPECT_EQ(list[0].url, "https://example.org/e");
    // Either outcome is accepted for text that is no calendar: no file at all, or a file without
    // events.
    const auto garbage = ICalendarFile::parse("not a calendar at all", {});
    EXPECT_TRUE(!garbage || garbage->eventCount() == 0);
}

// A rule that never or rarely matches kept libical stepping second by second with the library
// lock held, freezing the panel; a file nested deep enough overflowed the stack when libical
// freed it. Each ends quickly now, the sound rules around them still expand.
TEST(ICalendarReader, HostileRulesAndNestingEndInBoundedTime)
{
    // DTSTART is Monday 2 March 2026, 10:00 in Berlin, which the weekday and month-day rules below
    // are worked out from.
    const auto event = [](const QByteArray &rule) -> QByteArray {
        return "BEGIN:VEVENT\r\nUID:h\r\nSUMMARY:H\r\nDTSTART;TZID=Europe/Berlin:20260302T100000\r\n"
               "DURATION:PT30M\r\nRRULE:"
               + rule + "\r\nEND:VEVENT\r\n";
    };
    // The start is an instance even where the rule does not match it: 30 February never comes, yet
    // 2 March is still listed.
    const QStringList onlyTheFirst{"03-02 10:00+30 H"};
    QByteArray deep;
    for (int i = 0; i < 480000; ++i)
        deep += "BEGIN:X-N\r\n";
    for (int i = 0; i < 480000; ++i)
        deep += "END:X-N\r\n";
    QByteArray parameters; // BEGIN with a parameter is still a BEGIN to libical
    // The VCALENDAR that calendar() puts around these is one more level, so the depth goes one
    // past the limit. The lower-case begin also has to be counted.
    for (int i = 0; i < ICalTime::nestingLimit; ++i)
        parameters += "begin;X-P=1:X-N\r\n";
    // Two sound rules traced: every 12 hours on Mondays gives 2 March at 10:00 and 22:00, then
    // nothing until 9 March at 10:00, where COUNT=3 ends it. BYMONTHDAY=-20 in March, with 31
    // days, is the 12th. The next 29 February is in 2028, far outside the range, so the leap-day
    // rule leaves only the start.
    const struct {
        const char *name;
        QByteArray events;
        // An empty list means that any non-empty result will do. The per-minute rule spans 19,560
        // minutes from its start to the end of the range, too many to list.
        QStringList expected;
    } cases[] = {
        {"never, per second", event("FREQ=SECONDLY;BYMONTH=2;BYMONTHDAY=30"), onlyTheFirst},
        {"never, per minute", event("FREQ=MINUTELY;BYMONTH=2;BYMONTHDAY=30"), onlyTheFirst},
        {"never, hourly", event("FREQ=HOURLY;BYMONTH=2;BYMONTHDAY=30"), onlyTheFirst},
        {"never, daily", event("FREQ=DAILY;BYMONTH=2;BYMONTHDAY=30"), onlyTheFirst},
        {"never, monthly", event("FREQ=MONTHLY;BYMONTH=2;BYMONTHDAY=30"), onlyTheFirst},
        {"never, yearly", event("FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30"), onlyTheFirst},
        {"leap second only", event("FREQ=SECONDLY;BYSECOND=60"), onlyTheFirst},
        {"every second of a leap day", event("FREQ=SECONDLY;BYMONTH=2;BYMONTHDAY=29"), onlyTheFirst},
        {"an ordinal weekday per hour", event("FREQ=HOURLY;BYDAY=1MO"), onlyTheFirst},
        {"hourly on Mondays still repeats",
         event("FREQ=HOURLY;INTERVAL=12;BYDAY=MO;COUNT=3"),
         {"03-02 10:00+30 H", "03-02 22:00+30 H", "03-09 10:00+30 H"}},
        {"every minute for two weeks", event("FREQ=MINUTELY"), {}},
        {"a day from the month's end, daily: never to libical", event("FREQ=DAILY;BYMONTHDAY=-20"), onlyTheFirst},
        {"a day from the month's end, monthly, still repeats",
         event("FREQ=MONTHLY;BYMONTHDAY=-20"),
         {"03-02 10:00+30 H", "03-12 10:00+30 H"}},
        {"480,000 nested components", deep, {"<unreadable>"}},
        {"nesting past the limit through parameters",
         parameters + QByteArray("END:X-N\r\n").repeated(ICalTime::nestingLimit),
         {"<unreadable>"}},
    };
    // A bound against runaway expansion, not a speed goal: the sanitizers slow parsing several
    // times over.
#ifdef __SANITIZE_ADDRESS__
    constexpr qint64 boundMs = 20000;
#else
    constexpr qint64 boundMs = 5000;
#endif
    for (const auto &c : cases) {
        // The checks below carry no name of their own, so the trace tells which case failed.
        SCOPED_TRACE(c.name);
        QElapsedTimer timer;
        timer.start();
        // The timed part covers building the text, taking the lock, parsing, expanding and freeing
        // the file, since freeing was one of the steps that could fail.
        const QStringList got = read(c.events, day(3, 1), day(3, 16));
        EXPECT_LT(timer.elapsed(), boundMs);
        if (!c.expected.isEmpty())
            EXPECT_EQ(got, c.expected);
        else
            EXPECT_FALSE(got.isEmpty());
    }
}
