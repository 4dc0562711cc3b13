// Builds a calendar folder of 5,000 events over five years (4,800 single events and 200 series,
// daily and weekly, some with exceptions) in three calendars and prints, in milliseconds:
//   <first load> <refresh> <month query> <day query> <one changed file>
// The first load reads and parses every file; a refresh asks for the meetings window (now − 1 h
// to now + 24 h); the month and day queries are the calendar module's; the last one rewrites one
// file and times the refresh that follows the watcher's change. Medians of the runs.
// usage: calendar-bench [folder] [runs]
#include "BackgroundRunner.h"
#include "InotifyFolderWatcher.h"
#include "Scheduler.h"
#include "VdirCalendarStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
const QByteArray zone = "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n"
                        "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nDTSTART:19700329T020000\r\n"
                        "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nEND:DAYLIGHT\r\n"
                        "BEGIN:STANDARD\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nDTSTART:19701025T030000\r\n"
                        "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";

QByteArray file(int i, const QDateTime &start, const QByteArray &rule)
{
    const QByteArray stamp = start.toString("yyyyMMdd'T'HHmmss").toLatin1();
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\n" + zone + "BEGIN:VEVENT\r\nUID:event-"
           + QByteArray::number(i) + "@example.org\r\nSUMMARY:Event " + QByteArray::number(i)
           + "\r\nDTSTART;TZID=Europe/Berlin:" + stamp + "\r\nDURATION:PT45M\r\n"
           + "DESCRIPTION:Agenda and notes for the meeting\\nJoin: https://acme.zoom.us/j/" + QByteArray::number(i)
           + "\r\nLOCATION:Room " + QByteArray::number(i % 40) + "\r\n" + rule + "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Milliseconds from the question to the answer on this thread.
double ask(VdirCalendarStore &store, const QDateTime &from, const QDateTime &to, int *count = nullptr)
{
    QEventLoop loop;
    QElapsedTimer t;
    t.start();
    store.events(from, to, QTimeZone("Europe/Berlin"), [&](const CalendarAnswer &a) {
        if (count)
            *count = int(a.occurrences.size());
        loop.quit();
    });
    loop.exec();
    return double(t.nsecsElapsed()) / 1e6;
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temp(argc > 1 ? QString::fromLocal8Bit(argv[1]) + "/calendar-bench-XXXXXX"
                                : QDir::tempPath() + "/calendar-bench-XXXXXX");
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 15;
    const QString root = temp.filePath("Calendars");
    const QTimeZone berlin("Europe/Berlin");
    const QDateTime first(QDate(2024, 1, 1), QTime(8, 0), berlin);
    const char *calendars[] = {"work", "home", "team"};
    for (const char *c : calendars)
        QDir().mkpath(root + "/" + c);
    for (int i = 0; i < 5000; ++i) {
        QByteArray rule;
        QDateTime start = first.addSecs(qint64(i) * 5 * 365 * 86400 / 5000 / 3600 * 3600);
        if (i % 25 == 0) { // 200 series over the five years
            start = first.addDays(i % 7).addSecs(3600 * (i % 9));
            if (i % 50 == 0)
                rule = "RRULE:FREQ=DAILY;UNTIL=20281231T230000Z\r\nEXDATE;TZID=Europe/Berlin:"
                       + start.addDays(3).toString("yyyyMMdd'T'HHmmss").toLatin1() + "\r\n";
            else
                rule = "RRULE:FREQ=WEEKLY;BYDAY=MO,WE,FR\r\n";
        }
        write(QString("%1/%2/%3.ics").arg(root, calendars[i % 3]).arg(i), file(i, start, rule));
    }

    InotifyFolderWatcher folders;
    VdirCalendarStore store(root, folders, QtScheduler::shared(), std::make_shared<ThreadPoolRunner>());
    store.start();
    const QDateTime now(QDate(2026, 6, 17), QTime(9, 0), berlin);
    int occurrences = 0;
    const double load = ask(store, now.addSecs(-3600), now.addSecs(86400), &occurrences);

    std::vector<double> refresh, month, day, changed;
    for (int r = 0; r < runs; ++r) {
        refresh.push_back(ask(store, now.addSecs(-3600), now.addSecs(86400)));
        month.push_back(ask(store, QDateTime(QDate(2026, 6, 1), QTime(0, 0), berlin),
                            QDateTime(QDate(2026, 7, 1), QTime(0, 0), berlin)));
        day.push_back(ask(store, QDateTime(QDate(2026, 6, 17), QTime(0, 0), berlin),
                          QDateTime(QDate(2026, 6, 18), QTime(0, 0), berlin)));
    }
    for (int r = 0; r < std::min(runs, 5); ++r) {
        QEventLoop loop;
        QObject::connect(&store, &CalendarStore::changed, &loop, &QEventLoop::quit);
        write(root + "/work/3.ics", file(3, now.addSecs(3600 + r * 60), {}));
        loop.exec();
        changed.push_back(ask(store, now.addSecs(-3600), now.addSecs(86400)));
    }
    std::printf("%.1f %.2f %.2f %.2f %.1f\n", load, median(refresh), median(month), median(day), median(changed));
    std::fprintf(stderr, "files parsed %d, occurrences in the first window %d\n", store.parseCount(), occurrences);
    return 0;
}
