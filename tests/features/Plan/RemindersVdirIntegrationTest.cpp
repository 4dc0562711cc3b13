#include "AtomicFile.h"
#include "BackgroundRunner.h"
#include "InotifyFolderWatcher.h"
#include "Log.h"
#include "LogCapture.h"
#include "ManualScheduler.h"
#include "OutsideFile.h"
#include "PoolHold.h"
#include "RemindersStore.h"
#include "TaskTrash.h"
#include "UserDefaults.h"
#include "VdirReminderSource.h"
#include "VTodoMapping.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QUuid>
#include <algorithm>
#include <gtest/gtest.h>
#include <libical/ical.h>
#include <tuple>

namespace {
// As another client writes it: CRLF, folded lines, a time zone, an alarm, a recurrence,
// extension properties and a title beyond ASCII.
const QByteArray foreign = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other Client//EN\r\n"
                           "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n"
                           "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nTZNAME:CEST\r\n"
                           "DTSTART:19700329T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nEND:DAYLIGHT\r\n"
                           "BEGIN:STANDARD\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nTZNAME:CET\r\n"
                           "DTSTART:19701025T030000\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nEND:STANDARD\r\n"
                           "END:VTIMEZONE\r\n"
                           "BEGIN:VTODO\r\nUID:foreign-1\r\nDTSTAMP:20261201T080000Z\r\n"
                           "SUMMARY:Stra\xc3\x9f"
                           "enbahn-Monatskarte f\xc3\xbcr Zo\xc3\xab verl\xc3\xa4ngern und dabei a\r\n"
                           " n die Quittung denken\r\n"
                           "DUE;TZID=Europe/Berlin:20261215T090000\r\nRRULE:FREQ=MONTHLY;BYMONTHDAY=15\r\n"
                           "PRIORITY:1\r\nX-APPLE-SORT-ORDER:42\r\nX-OTHER;X-PARAM=yes:kept\r\n"
                           "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Reminder\r\nTRIGGER:-PT30M\r\nEND:VALARM\r\n"
                           "END:VTODO\r\nEND:VCALENDAR\r\n";

// As todoman leaves a task synced from a CalDAV server: a date-only due, a description folded
// over two lines, a parameter and a property of another client; ticked off the day before.
QByteArray synced(bool completed)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//todoman//EN\r\n"
           "BEGIN:VTODO\r\nUID:3f1b2c9e-0d4a-4e59-9a51-passport@example.org\r\n"
           "DTSTAMP:20261201T080000Z\r\nCREATED:20261130T170000Z\r\nLAST-MODIFIED:20261201T080000Z\r\n"
           "SUMMARY:Renew the passport\r\n"
           "DESCRIPTION:Two photos\\, the old passport and the form from the town hall\\; a\r\n"
           " sk for the second counter.\r\n"
           "DUE;VALUE=DATE:20261218\r\nCATEGORIES:errands\r\n"
           "ORGANIZER;CN=Ann Example:mailto:ann@example.org\r\nX-SYNC-ETAG;X-KIND=strong:\"8c1f\"\r\n"
           + QByteArray(completed ? "STATUS:COMPLETED\r\nCOMPLETED:20261213T090000Z\r\nPERCENT-COMPLETE:100\r\n"
                                  : "STATUS:NEEDS-ACTION\r\n")
           + "END:VTODO\r\nEND:VCALENDAR\r\n";
}

// Every property of the file as "NAME;PARAMS:VALUE" lines as libical reads them (value types
// included), without those named.
QStringList properties(const QByteArray &bytes, const QSet<QString> &leftOut = {})
{
    QStringList out;
    icalcomponent *root = icalparser_parse_string(QByteArray(bytes + '\0').constData());
    if (!root)
        return out;
    char *text = icalcomponent_as_ical_string_r(root);
    for (const QString &line : QString::fromUtf8(text).split("\r\n", Qt::SkipEmptyParts)) {
        if (!leftOut.contains(line.section(QRegularExpression("[;:]"), 0, 0)))
            out.append(line);
    }
    icalmemory_free_buffer(text);
    icalcomponent_free(root);
    return out;
}

// The task's UID and whether its due is a date without a time.
std::pair<QString, bool> uidAndDateOnlyDue(const QByteArray &bytes)
{
    icalcomponent *root = icalparser_parse_string(QByteArray(bytes + '\0').constData());
    icalcomponent *todo = root ? icalcomponent_get_first_component(root, ICAL_VTODO_COMPONENT) : nullptr;
    if (!todo) {
        if (root)
            icalcomponent_free(root);
        return {};
    }
    const QString uid = QString::fromUtf8(icalcomponent_get_uid(todo));
    icalproperty *due = icalcomponent_get_first_property(todo, ICAL_DUE_PROPERTY);
    const bool dateOnly = due && icalproperty_get_due(due).is_date;
    icalcomponent_free(root);
    return {uid, dateOnly};
}

class RemindersVdirIntegration : public testing::Test {
protected:
    void SetUp() override
    {
        scheduler.setNow(QDateTime(QDate(2026, 12, 14), QTime(12, 0), Qt::UTC));
        QDir().mkpath(root());
        QFile config(dir.filePath("todoman.py"));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write("path = \"" + root().toUtf8()
                     + "/*\"\ndate_format = \"%Y-%m-%d\"\n"
                       "time_format = \"%H:%M\"\ndefault_list = \"work\"\n");
    }
    QString root() const { return dir.filePath("Reminders"); }
    void put(const QString &name, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(root() + "/" + name).path());
        QFile file(root() + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray bytesOf(const QString &id) const
    {
        QFile file(root() + "/" + id);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // With `porcelain` the output is JSON (and dates given are read as Unix times).
    std::optional<QByteArray> todoman(const QStringList &arguments, bool porcelain = false)
    {
        QProcess process;
        const QStringList options = porcelain ? QStringList{"--porcelain"} : QStringList{};
        process.start("todoman", options + QStringList{"-c", dir.filePath("todoman.py")} + arguments);
        if (!process.waitForFinished(30000) || process.exitCode() != 0) {
            ADD_FAILURE() << "todoman " << arguments.join(' ').toStdString() << ": "
                          << process.readAllStandardError().toStdString();
            return std::nullopt;
        }
        return process.readAllStandardOutput();
    }
    // Waits for the watcher's events (not for time), lets its 0.5 s pass and the store read.
    bool storeSees(const std::function<bool()> &condition)
    {
        return QTest::qWaitFor(
            [&] {
                if (scheduler.pendingCount() > 0)
                    scheduler.advance(0.5);
                return condition();
            },
            10000);
    }
    // Trashed one way or the other, its file gone, then restored by the next run of the program
    // from the trash kept in the preferences: the same file comes back.
    void trashAndRestoreFromTheNextRun(bool clearCompleted)
    {
        const QByteArray original = synced(clearCompleted);
        put("work/displayname", "Work\n");
        put("work/passport.ics", original);
        const QString title("Renew the passport");
        store.start();
        ASSERT_TRUE(storeSees([&] { return find(title) != nullptr; }));
        if (clearCompleted)
            store.clearCompleted();
        else
            store.trashTask(*find(title));
        ASSERT_TRUE(storeSees([&] { return !find(title) && !QFileInfo::exists(root() + "/work/passport.ics"); }));
        ASSERT_EQ(store.trashCount(), 1);

        ASSERT_TRUE(defaults.synchronize());
        UserDefaults nextDefaults(dir.filePath("defaults.json"));
        VdirReminderSource nextSource{root(), folders, scheduler, scheduler, std::make_shared<ThreadPoolRunner>()};
        RemindersStore later(nextSource, nextDefaults, scheduler);
        later.start();
        ASSERT_EQ(later.trashCount(), 1);
        ASSERT_TRUE(storeSees([&] { return later.lists() == QStringList({"Work"}); }));
        later.restore(later.trash().first());
        ASSERT_TRUE(storeSees([&] { return find(title) != nullptr && later.trashCount() == 0; }));

        const QStringList files = QDir(root() + "/work").entryList({"*.ics"});
        EXPECT_EQ(files.join(' ').toStdString(), "passport.ics");
        const QByteArray back = bytesOf("work/" + files.value(0));
        EXPECT_EQ(properties(back).join('\n').toStdString(), properties(original).join('\n').toStdString());
        const auto [uid, dateOnly] = uidAndDateOnlyDue(back);
        EXPECT_EQ(uid.toStdString(), "3f1b2c9e-0d4a-4e59-9a51-passport@example.org");
        EXPECT_TRUE(dateOnly);
        EXPECT_EQ(find(title)->completed, clearCompleted);
        EXPECT_EQ(find(title)->due, QDateTime(QDate(2026, 12, 18), QTime(0, 0), Qt::LocalTime));
    }
    // The synced passport task in the list "Work", shown by the store.
    void showThePassport()
    {
        put("work/displayname", "Work\n");
        put("work/passport.ics", synced(false));
        store.start();
        ASSERT_TRUE(storeSees([&] { return find("Renew the passport") != nullptr; }));
    }
    // A record of a task of the list "Work", as a removal saves it (marked) or leaves it.
    static TrashedTask record(const QString &title, const QString &name, const QByteArray &bytes, bool removing = true)
    {
        return {QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
                title,
                "Work",
                std::nullopt,
                KeptReminder{"work", name, bytes},
                removing};
    }
    // Plain tasks of another program in "Work", one file each named by its title, and a record of
    // each marked as being removed (a removal cut short).
    QList<TrashedTask> removalsUnderWay(std::initializer_list<const char *> names)
    {
        QList<TrashedTask> records;
        for (const char *name : names) {
            const QByteArray bytes =
                "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VTODO\r\nUID:" + QByteArray(name)
                + "\r\nDTSTAMP:20261201T080000Z\r\nSUMMARY:" + name + "\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
            put(QString("work/%1.ics").arg(name), bytes);
            records.append(record(name, QString("%1.ics").arg(name), bytes));
        }
        return records;
    }
    // The titles shown, sorted, and the trash's records (a marked one with "*").
    QString shown() const
    {
        QStringList titles;
        for (const auto &r : store.reminders())
            titles.append(r.title);
        titles.sort();
        return titles.join(", ");
    }
    static QString trashOf(const RemindersStore &in)
    {
        QStringList out;
        for (const TrashedTask &t : in.trash())
            out.append(t.title + (t.removing ? "*" : ""));
        return out.join(", ");
    }
    const RemindersStore::Reminder *find(const QString &title) const
    {
        for (const auto &r : store.reminders()) {
            if (r.title == title)
                return &r;
        }
        return nullptr;
    }

    QTemporaryDir dir;
    ManualScheduler scheduler;
    UserDefaults defaults{dir.filePath("defaults.json")};
    InotifyFolderWatcher folders;
    VdirReminderSource source{root(), folders, scheduler, scheduler, std::make_shared<ThreadPoolRunner>()};
    RemindersStore store{source, defaults, scheduler};
};
}

TEST_F(RemindersVdirIntegration, AnotherClientsFileRoundTripsWithEveryProperty)
{
    put("work/displayname", "Work\n");
    put("work/foreign-1.ics", foreign);
    const QSet<QString> changing{"DTSTAMP", "LAST-MODIFIED", "STATUS", "COMPLETED", "PERCENT-COMPLETE"};
    const QStringList before = properties(foreign, changing);
    store.start();
    ASSERT_TRUE(storeSees([this] { return store.count() == 1; }));
    const auto first = store.reminders().first();
    EXPECT_EQ(first.title, QString::fromUtf8("Stra\xc3\x9f"
                                             "enbahn-Monatskarte f\xc3\xbcr Zo\xc3\xab verl\xc3\xa4ngern "
                                             "und dabei an die Quittung denken"));
    EXPECT_EQ(first.due->toUTC(), QDateTime(QDate(2026, 12, 15), QTime(8, 0), Qt::UTC));

    // Compared once each write has landed; the tick also keeps what it replaced, for the untick.
    store.toggle(first);
    EXPECT_TRUE(store.reminders().first().completed);
    ASSERT_TRUE(storeSees([&] { return bytesOf(first.id).contains("STATUS:COMPLETED"); }));
    EXPECT_EQ(properties(bytesOf(first.id), changing + QSet<QString>{"X-HALYN-BEFORE-TICK"}), before);
    store.toggle(store.reminders().first());
    EXPECT_FALSE(store.reminders().first().completed);
    ASSERT_TRUE(storeSees([&] { return !bytesOf(first.id).contains("STATUS:COMPLETED"); }));
    EXPECT_EQ(properties(bytesOf(first.id), changing), before);
}

TEST_F(RemindersVdirIntegration, TodomanAndHalynShareTheFolder)
{
    put("work/displayname", "Work\n");
    store.start();
    ASSERT_TRUE(storeSees([this] { return store.lists() == QStringList({"Work"}); }));

    // Made by todoman: appears without a refresh call.
    ASSERT_TRUE(todoman({"new", "-l", "work", "--due", "2026-12-20 10:00", "Buy milk"}));
    ASSERT_TRUE(storeSees([this] { return find("Buy milk") != nullptr; }));
    EXPECT_EQ(*find("Buy milk")->due, QDateTime(QDate(2026, 12, 20), QTime(10, 0), Qt::LocalTime));

    // Made here: todoman reads it.
    ASSERT_TRUE(store.addReminder("Call Ann", QString("Work"),
                                  QDateTime(QDate(2026, 12, 21), QTime(9, 15, 30), Qt::LocalTime)));
    ASSERT_TRUE(storeSees([this] { return find("Call Ann") != nullptr; }));
    store.toggle(*find("Buy milk"));
    const auto listed = todoman({"list", "--status", "ANY"}, true);
    ASSERT_TRUE(listed);
    const QJsonArray tasks = QJsonDocument::fromJson(*listed).array();
    QHash<QString, QJsonObject> byTitle;
    for (const auto &task : tasks)
        byTitle.insert(task.toObject().value("summary").toString(), task.toObject());
    ASSERT_TRUE(byTitle.contains("Call Ann")) << listed->toStdString();
    EXPECT_EQ(byTitle["Call Ann"].value("due").toInteger(),
              QDateTime(QDate(2026, 12, 21), QTime(9, 15), Qt::LocalTime).toSecsSinceEpoch());
    EXPECT_TRUE(byTitle["Buy milk"].value("completed").toBool());

    // Ticked off by todoman: a rewrite of the same file.
    const int id = byTitle["Call Ann"].value("id").toInt();
    ASSERT_TRUE(todoman({"done", QString::number(id)}));
    ASSERT_TRUE(storeSees([this] { return find("Call Ann") && find("Call Ann")->completed; }));
}

TEST_F(RemindersVdirIntegration, AFileRewrittenInPlaceIsSeen)
{
    put("work/a.ics", foreign);
    store.start();
    ASSERT_TRUE(storeSees([this] { return store.count() == 1; }));
    QFile file(root() + "/work/a.ics");
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)); // same inode, no new folder entry
    QByteArray bytes = foreign;
    bytes.replace("PRIORITY:1", "PRIORITY:2\r\nSTATUS:COMPLETED\r\nCOMPLETED:20261214T110000Z");
    file.write(bytes);
    file.close();
    ASSERT_TRUE(storeSees([this] { return store.hasCompleted(); }));
}

TEST_F(RemindersVdirIntegration, ATrashedTaskIsRestoredAsTheSameItem)
{
    trashAndRestoreFromTheNextRun(false);
}

TEST_F(RemindersVdirIntegration, AClearedTaskIsRestoredAsTheSameItem)
{
    trashAndRestoreFromTheNextRun(true);
}

// A restore keeps its record until the item is back: its list deleted before the write landed
// leaves the record for the next try (which waits for the list, and writes once a sync brings it
// back), and a name taken by the time the write happens leaves that file alone and puts the item
// under a new name.
TEST_F(RemindersVdirIntegration, ARestoredTaskLeavesTheTrashOnlyOnceItIsBack)
{
    const QByteArray original = synced(false);
    const QString title("Renew the passport");
    put("work/displayname", "Work\n");
    put("home/displayname", "Home\n");
    put("work/passport.ics", original);
    store.start();
    ASSERT_TRUE(storeSees([&] { return find(title) != nullptr; }));
    store.trashTask(*find(title));
    ASSERT_TRUE(storeSees([&] { return store.trashCount() == 1 && !find(title); }));

    {
        PoolHold hold;
        store.restore(store.trash().first());
        ASSERT_TRUE(QDir(root() + "/work").removeRecursively()); // a sync deletes the list meanwhile
    }
    ASSERT_TRUE(storeSees([&] { return store.lists() == QStringList({"Home"}); }));
    ASSERT_EQ(store.trashCount(), 1) << "the item never landed";
    EXPECT_FALSE(QFileInfo::exists(root() + "/work"));

    store.restore(store.trash().first());
    put("work/displayname", "Work\n");
    ASSERT_TRUE(storeSees([&] { return find(title) != nullptr && store.trashCount() == 0; }));
    EXPECT_EQ(bytesOf("work/passport.ics"), original);
    EXPECT_TRUE(QDir(root() + "/home").entryList({"*.ics"}).isEmpty());

    store.trashTask(*find(title));
    ASSERT_TRUE(storeSees([&] { return store.trashCount() == 1 && !find(title); }));
    const QByteArray other = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VTODO\r\nUID:other\r\n"
                             "DTSTAMP:20261201T080000Z\r\nSUMMARY:Other\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
    {
        PoolHold hold;
        store.restore(store.trash().first());
        put("work/passport.ics", other); // synced in under that name meanwhile
    }
    ASSERT_TRUE(storeSees([&] { return find(title) != nullptr && find("Other") != nullptr; }));
    EXPECT_EQ(store.trashCount(), 0);
    EXPECT_EQ(bytesOf("work/passport.ics"), other);
    const QStringList files = QDir(root() + "/work").entryList({"*.ics"});
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(bytesOf("work/" + files[files[0] == "passport.ics" ? 1 : 0]), original);
}

// With no list left (the last one deleted in Halyn), restoring makes one list and every restored
// task lands in it, however quickly the restores follow each other.
TEST_F(RemindersVdirIntegration, RestoresWithNoListLeftMakeOneListForAll)
{
    put("work/displayname", "Work\n");
    put("work/passport.ics", synced(false));
    put("work/milk.ics", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VTODO\r\nUID:milk\r\n"
                         "DTSTAMP:20261201T080000Z\r\nSUMMARY:Milk\r\nEND:VTODO\r\nEND:VCALENDAR\r\n");
    store.start();
    ASSERT_TRUE(storeSees([&] { return store.count() == 2; }));
    store.deleteAll("Work");
    ASSERT_TRUE(storeSees([&] { return store.trashCount() == 2 && store.count() == 0; }));
    // The desktop's trash takes the folder.
    ASSERT_TRUE(QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)));
    ASSERT_TRUE(store.deleteList("Work"));
    ASSERT_TRUE(storeSees([&] { return store.lists().isEmpty(); }));

    const QList<RemindersStore::Trashed> records = store.trash();
    for (const auto &record : records)
        store.restore(record);
    ASSERT_TRUE(storeSees([&] { return store.count() == 2 && store.trashCount() == 0; }));
    EXPECT_EQ(store.lists(), QStringList({RemindersStore::firstListName}));
    EXPECT_EQ(QDir(root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
}

// Trashing reads the file on the pool, in order with what else changes it: a change synced in
// between the click and the removal is what the trash keeps.
TEST_F(RemindersVdirIntegration, TheTrashKeepsTheFileAsItWasWhenRemoved)
{
    const QString title("Renew the passport");
    ASSERT_NO_FATAL_FAILURE(showThePassport());
    {
        PoolHold hold;
        store.trashTask(*find(title));
        put("work/passport.ics", synced(true));
    }
    ASSERT_TRUE(storeSees(
        [&] { return store.trashCount() == 1 && !find(title) && !QFileInfo::exists(root() + "/work/passport.ics"); }));
    EXPECT_EQ(store.trash().first().kept.content, synced(true));
}

// A task trashed just before quitting: the trash has its record, marked as under way, when the
// preferences are written last; the quit waits for no unlink, and the next start lets the file go.
TEST_F(RemindersVdirIntegration, ATaskTrashedAsTheProgramQuitsGoesAtTheNextStart)
{
    const QString title("Renew the passport");
    ASSERT_NO_FATAL_FAILURE(showThePassport());
    {
        PoolHold hold;
        store.trashTask(*find(title));
        store.flush();
        ASSERT_EQ(store.trashCount(), 1);
        EXPECT_EQ(store.trash().first().kept.content, synced(false));
        EXPECT_TRUE(store.trash().first().removing);
        ASSERT_TRUE(defaults.synchronize()); // the quit's last write
    }
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(bytesOf("work/passport.ics"), synced(false)) << "let go after the quit";

    UserDefaults nextDefaults(dir.filePath("defaults.json"));
    VdirReminderSource nextSource{root(), folders, scheduler, scheduler, std::make_shared<ThreadPoolRunner>()};
    RemindersStore later(nextSource, nextDefaults, scheduler);
    later.start();
    ASSERT_TRUE(storeSees([&] {
        return !QFileInfo::exists(root() + "/work/passport.ics") && later.trashCount() == 1
               && !later.trash().first().removing;
    }));
    EXPECT_TRUE(later.reminders().isEmpty());
}

// Ticked, then trashed, then the quit before the tick's write landed: the removal that stood in
// for that write is made at quit, so the next start finds no older state of the task to read as
// a change made since (it used to come back unticked, its record gone).
TEST_F(RemindersVdirIntegration, ATaskTickedThenTrashedAsTheProgramQuitsStaysInTheTrash)
{
    const QString title("Renew the passport");
    ASSERT_NO_FATAL_FAILURE(showThePassport());
    QTemporaryDir atQuit; // the disk as the quit leaves it
    {
        PoolHold hold; // the tick's write waits
        store.toggle(*find(title));
        store.trashTask(*find(title));
        ASSERT_EQ(store.trashCount(), 1);
        ASSERT_TRUE(defaults.synchronize()); // the record lands; the removal follows the tick
        store.flush();
        ASSERT_TRUE(defaults.synchronize());
        for (const QString &name : {QStringLiteral("Reminders"), QStringLiteral("defaults.json")})
            ASSERT_EQ(QProcess::execute("cp", {"-a", dir.filePath(name), atQuit.path()}), 0);
    }
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();

    UserDefaults nextDefaults(atQuit.filePath("defaults.json"));
    VdirReminderSource nextSource{atQuit.filePath("Reminders"), folders, scheduler, scheduler,
                                  std::make_shared<ThreadPoolRunner>()};
    RemindersStore later(nextSource, nextDefaults, scheduler);
    later.start();
    ASSERT_TRUE(storeSees([&] { return later.trashCount() == 1 && !later.trash().first().removing; }))
        << "the trash holds " << later.trashCount();
    EXPECT_FALSE(QFileInfo::exists(atQuit.filePath("Reminders/work/passport.ics")));
    EXPECT_TRUE(later.reminders().isEmpty());
    EXPECT_EQ(later.trash().first().kept.content,
              VTodoMapping::withCompletion(synced(false), true, scheduler.now()).value_or(QByteArray()));
}

// Quitting while "Clear completed" is under way: the task at hand is kept in the trash, its
// record marked for the next start; nothing more is handed over to be removed after the flush,
// the rest stay in place.
TEST_F(RemindersVdirIntegration, AClearUnderWayAtQuitStopsAfterTheTaskAtHand)
{
    put("work/displayname", "Work\n");
    for (const char *name : {"a", "b", "c"})
        put(QString("work/%1.ics").arg(name), synced(true));
    store.start();
    ASSERT_TRUE(storeSees([&] { return store.count() == 3; }));
    {
        PoolHold hold;
        store.clearCompleted();
        store.flush();
        EXPECT_FALSE(source.writes().hasUnsavedChanges()) << "a removal was handed over after the flush";
        EXPECT_EQ(store.trashCount(), 1);
    }
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(QDir(root() + "/work").entryList({"*.ics"}).size(), 3) << "its file is the next start's";
    ASSERT_EQ(store.trashCount(), 1);
    EXPECT_TRUE(store.trash().first().removing);
}

// A task's file goes only once its trash record is on disk: when the file is unlinked the
// preferences file already holds the record with the whole item, so a kill -9 or a power cut
// at any moment leaves the task a file or in the trash.
TEST_F(RemindersVdirIntegration, ATasksFileGoesOnlyOnceItsRecordIsOnDisk)
{
    const QString title("Renew the passport");
    ASSERT_NO_FATAL_FAILURE(showThePassport());
    const QString file = root() + "/work/passport.ics";
    QMutex seenMutex;
    std::optional<QByteArray> storedWhenRemoved;
    AtomicFile::setObserverForTesting([&](const QString &path) {
        if (path != file)
            return;
        QFile stored(dir.filePath("defaults.json"));
        QMutexLocker lock(&seenMutex);
        storedWhenRemoved = stored.open(QIODevice::ReadOnly) ? stored.readAll() : QByteArray();
    });
    store.trashTask(*find(title));
    const bool gone = storeSees([&] { return !QFileInfo::exists(file); });
    AtomicFile::setObserverForTesting({});
    ASSERT_TRUE(gone);
    QMutexLocker lock(&seenMutex);
    ASSERT_TRUE(storedWhenRemoved);
    const auto values = UserDefaults::decode(*storedWhenRemoved);
    ASSERT_TRUE(values) << "no preferences on disk when the file went";
    const QJsonObject data = values->value(RemindersStore::trashKey).toObject();
    const auto records = TaskTrash::decode(QByteArray::fromBase64(data.value("$data").toString().toLatin1()));
    ASSERT_TRUE(records && records->size() == 1) << "no record on disk when the file went";
    EXPECT_EQ(records->first().kept.content, synced(false));
    EXPECT_FALSE(find(title));
    EXPECT_EQ(store.trashCount(), 1);
}

// A trash whose record cannot be saved (a full disk, a read-only configuration folder) removes
// nothing: the file stays as it was and the task shows in its list again, as after a failed
// removal, whether one task was trashed or the completed ones cleared.
TEST_F(RemindersVdirIntegration, ATrashThatCannotBeSavedLeavesTheTaskInItsList)
{
    for (const bool clear : {false, true}) {
        SCOPED_TRACE(clear ? "clear completed" : "trash");
        const QString title("Renew the passport");
        put("work/displayname", "Work\n");
        put("work/passport.ics", synced(clear));
        QTemporaryDir config;
        {
            QFile blocker(config.filePath("Halyn")); // no folder can be made there
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        UserDefaults unsaved(config.filePath("Halyn/defaults.json"));
        RemindersStore local(source, unsaved, scheduler);
        const auto shown = [&] {
            for (const auto &r : local.reminders()) {
                if (r.title == title)
                    return true;
            }
            return false;
        };
        local.start();
        ASSERT_TRUE(storeSees(shown));
        QStringList log;
        Log::setSinkForTesting([&log](const QString &line) { log << line; });
        if (clear)
            local.clearCompleted();
        else
            local.trashTask(local.reminders().first());
        const QString said("Halyn: 1 removed tasks stay in their lists: the trash did not keep them on disk");
        const bool told = storeSees([&] { return log.contains(said); });
        Log::setSinkForTesting({});
        EXPECT_TRUE(told) << log.join('\n').toStdString();
        ASSERT_TRUE(storeSees([&] { return shown() && local.trashCount() == 0; })) << "the task did not come back";
        QThreadPool::globalInstance()->waitForDone();
        EXPECT_EQ(bytesOf("work/passport.ics"), synced(clear));
    }
}

// What a kill -9 between the trash's save and the files' going leaves, on real files: the next
// start lets each file go that is still as its marked record keeps it, once; a file changed since
// stays and its record leaves; a task cleared long ago (its record unmarked) that came back with
// its old bytes stays. A Restore whose list holds the task again (a sync brought it back,
// changed) writes no second file of its UID: the list's copy stays and the record leaves.
TEST_F(RemindersVdirIntegration, AStartFinishesARemovalCutShortAndRestoreMakesNoTwin)
{
    const auto task = [](const QByteArray &uid, const QByteArray &summary) -> QByteArray {
        return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VTODO\r\nUID:" + uid
               + "\r\nDTSTAMP:20261201T080000Z\r\nSUMMARY:" + summary + "\r\nSTATUS:COMPLETED\r\n"
               + "COMPLETED:20261214T090000Z\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
    };
    const QByteArray passport = synced(true);
    const QByteArray milk = task("milk", "Milk");
    const QByteArray bread = task("bread", "Bread");
    const QByteArray eggs = task("eggs", "Eggs");
    put("work/displayname", "Work\n");
    put("work/eggs.ics", eggs); // back from a backup
    put("work/passport.ics", passport);
    put("work/milk.ics", task("milk", "Milk, oat")); // changed since it was kept
    put("work/bread.ics", bread);
    QList<TrashedTask> records{record("Eggs", "eggs.ics", eggs, false)};
    for (const auto &[name, title, bytes] :
         {std::tuple{"passport.ics", "Renew the passport", passport}, std::tuple{"milk.ics", "Milk", milk},
          std::tuple{"bread.ics", "Bread", bread}})
        records.prepend(record(title, name, bytes));
    defaults.setData(RemindersStore::trashKey, TaskTrash::encode(records));

    store.start();
    ASSERT_TRUE(storeSees([&] {
        return store.trashCount() == 3 && store.count() == 2 && !QFileInfo::exists(root() + "/work/passport.ics")
               && !QFileInfo::exists(root() + "/work/bread.ics");
    }));
    EXPECT_EQ(shown(), "Eggs, Milk, oat");
    EXPECT_EQ(bytesOf("work/milk.ics"), task("milk", "Milk, oat"));
    EXPECT_EQ(bytesOf("work/eggs.ics"), eggs);

    put("work/bread.ics", task("bread", "Bread, rye")); // a sync brings it back, changed
    ASSERT_TRUE(storeSees([&] { return store.count() == 3; }));
    const QList<TrashedTask> left = store.trash();
    for (const TrashedTask &record : left) {
        store.restore(record);
        store.restore(record);
    }
    ASSERT_TRUE(storeSees([&] { return store.trashCount() == 0 && store.count() == 4; }));
    ASSERT_TRUE(store.restoreNote());
    EXPECT_EQ(store.restoreNote()->kind, RemindersStore::RestoreNote::Kind::alreadyInList);
    EXPECT_EQ(store.restoreNote()->title, "Bread");
    EXPECT_EQ(bytesOf("work/bread.ics"), task("bread", "Bread, rye"));
    EXPECT_EQ(bytesOf("work/passport.ics"), passport);
    QThreadPool::globalInstance()->waitForDone();
    QStringList uids;
    for (const QString &name : QDir(root() + "/work").entryList({"*.ics"}))
        uids.append(uidAndDateOnlyDue(bytesOf("work/" + name)).first);
    uids.sort();
    EXPECT_EQ(uids, QStringList({"3f1b2c9e-0d4a-4e59-9a51-passport@example.org", "bread", "eggs", "milk"}));
}

// A start acts only on what a record marks as under way, and each record on its own, by what its
// list holds: a list that cannot be read (a dead mount) changes nothing until a later start reads
// it; a restored file with its record left unmarked (a Restore cut short) stays; of two records of
// one file name the file goes once and both stay; another task under the name stays, and so does
// the record; a list missing at start is finished when it appears, and nothing takes its task twice.
TEST_F(RemindersVdirIntegration, AStartActsOnlyOnMarkedRecordsEachByWhatItsListHolds)
{
    const auto task = [](const QByteArray &uid, const QByteArray &summary) -> QByteArray {
        return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VTODO\r\nUID:" + uid
               + "\r\nDTSTAMP:20261201T080000Z\r\nSUMMARY:" + summary + "\r\nSTATUS:COMPLETED\r\n"
               + "COMPLETED:20261214T090000Z\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
    };
    const QByteArray rent = task("rent", "Pay rent");
    const QByteArray rentEdited = task("rent", "Pay rent today");
    const QByteArray plumber = task("plumber", "Call the plumber");
    const QByteArray dentist = task("dentist", "Book the dentist");
    const QByteArray later = task("later", "Water the plants");
    put("work/displayname", "Work\n");
    put("work/rent.ics", rentEdited); // the newer of two records of this name, cut short
    put("work/plumber.ics", plumber); // restored, its record not yet gone when killed
    put("work/dentist.ics", task("milk", "Milk")); // another task took the name
    QList<TrashedTask> records{
        record("Pay rent today", "rent.ics", rentEdited),
        record("Pay rent", "rent.ics", rent),
        record("Call the plumber", "plumber.ics", plumber, false),
        record("Book the dentist", "dentist.ics", dentist),
        {"LATER", "Water the plants", "Garden", std::nullopt, KeptReminder{"garden", "later.ics", later}, true}};
    defaults.setData(RemindersStore::trashKey, TaskTrash::encode(records));
    ASSERT_TRUE(defaults.synchronize());

    {
        // The list cannot be read: nothing is judged, nothing dropped or saved.
        OutsideFile::setFailureForTesting(
            [](const QString &path) { return path.contains("/work/") && path.endsWith(".ics") ? ENOTCONN : 0; });
        UserDefaults deadMount(dir.filePath("defaults.json"));
        VdirReminderSource dead{root(), folders, scheduler, scheduler, std::make_shared<ThreadPoolRunner>()};
        RemindersStore first(dead, deadMount, scheduler);
        first.start();
        ASSERT_TRUE(storeSees([&] { return first.lists() == QStringList({"Work"}); }));
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        OutsideFile::setFailureForTesting({});
        EXPECT_EQ(trashOf(first), "Pay rent today*, Pay rent*, Call the plumber, Book the dentist*, Water the plants*");
        EXPECT_EQ(bytesOf("work/rent.ics"), rentEdited);
        ASSERT_TRUE(deadMount.synchronize());
    }
    UserDefaults stored(dir.filePath("defaults.json"));
    EXPECT_EQ(TaskTrash::decode(*stored.dataValue(RemindersStore::trashKey)), records) << "saved over";

    // The mount is back at the next start.
    UserDefaults nextDefaults(dir.filePath("defaults.json"));
    RemindersStore next(source, nextDefaults, scheduler);
    next.start();
    ASSERT_TRUE(storeSees([&] {
        return trashOf(next) == "Pay rent today, Pay rent, Call the plumber, Book the dentist, Water the plants*";
    })) << trashOf(next).toStdString();
    EXPECT_FALSE(QFileInfo::exists(root() + "/work/rent.ics"));
    EXPECT_EQ(bytesOf("work/plumber.ics"), plumber);
    EXPECT_EQ(bytesOf("work/dentist.ics"), task("milk", "Milk"));
    const auto titles = [&next] {
        QStringList out;
        for (const auto &r : next.reminders())
            out.append(r.title);
        out.sort();
        return out;
    };
    EXPECT_TRUE(storeSees([&] {
        return titles() == QStringList({"Call the plumber", "Milk"});
    })) << titles().join(", ").toStdString();

    // The garden list appears (a late mount): its task goes, once, and is never shown.
    put("garden/displayname", "Garden\n");
    put("garden/later.ics", later);
    ASSERT_TRUE(storeSees([&] { return !QFileInfo::exists(root() + "/garden/later.ics"); }));
    ASSERT_TRUE(storeSees([&] { return trashOf(next).endsWith("Water the plants"); })) << trashOf(next).toStdString();
    next.clearCompleted();
    ASSERT_TRUE(storeSees([&] { return next.trashCount() == 7; })) << trashOf(next).toStdString();
    int plants = 0;
    for (const TrashedTask &t : next.trash())
        plants += t.title == "Water the plants";
    EXPECT_EQ(plants, 1) << "a second record of one task";
}

// Restore of a record whose removal is still under way (its list was missing at start): it waits
// for the list, and the record is on disk unmarked before the file is written back, so a kill -9
// after the write leaves the restored task to no later start.
TEST_F(RemindersVdirIntegration, ARestoreWritesOnlyOnceItsRecordIsUnmarkedOnDisk)
{
    const QByteArray passport = synced(true);
    put("work/displayname", "Work\n");
    put("garden/displayname", "Garden\n");
    defaults.setData(RemindersStore::trashKey,
                     TaskTrash::encode({{"GONE", "Renew the passport", "Work", std::nullopt,
                                         KeptReminder{"missing", "passport.ics", passport}, true}}));
    store.start();
    ASSERT_TRUE(storeSees([&] { return store.lists().size() == 2 && store.trashCount() == 1; }));
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    ASSERT_TRUE(store.trash().first().removing) << "its list is missing: no verdict";

    QMutex seenMutex;
    std::optional<QByteArray> storedWhenWritten;
    AtomicFile::setObserverForTesting([&](const QString &path) {
        if (!path.endsWith("passport.ics"))
            return;
        QFile stored(dir.filePath("defaults.json"));
        QMutexLocker lock(&seenMutex);
        storedWhenWritten = stored.open(QIODevice::ReadOnly) ? stored.readAll() : QByteArray();
    });
    store.restore(store.trash().first());
    put("missing/displayname", "Work\n"); // mounted
    const bool back = storeSees([&] { return find("Renew the passport") && store.trashCount() == 0; });
    AtomicFile::setObserverForTesting({});
    ASSERT_TRUE(back);
    QMutexLocker lock(&seenMutex);
    ASSERT_TRUE(storedWhenWritten);
    const auto values = UserDefaults::decode(*storedWhenWritten);
    ASSERT_TRUE(values);
    const QJsonObject data = values->value(RemindersStore::trashKey).toObject();
    const auto onDisk = TaskTrash::decode(QByteArray::fromBase64(data.value("$data").toString().toLatin1()));
    ASSERT_TRUE(onDisk && onDisk->size() == 1);
    EXPECT_FALSE(onDisk->first().removing) << "marked on disk when the file came back";
}

// A Restore while its list is not mounted writes into no other list (it would be in two lists
// once the list is back): it waits, its record in the trash and the trash saying so, and puts
// the task back into its own list once the list can be read again.
TEST_F(RemindersVdirIntegration, ARestoreWaitsForItsListToBeMountedAgain)
{
    const QString title("Renew the passport");
    put("home/displayname", "Home\n");
    ASSERT_NO_FATAL_FAILURE(showThePassport());
    store.trashTask(*find(title));
    ASSERT_TRUE(
        storeSees([&] { return store.trashCount() == 1 && !QFileInfo::exists(root() + "/work/passport.ics"); }));
    ASSERT_TRUE(QDir().rename(root() + "/work", dir.filePath("work.unmounted")));
    ASSERT_TRUE(storeSees([&] { return store.lists() == QStringList({"Home"}); }));

    store.restore(store.trash().first());
    ASSERT_TRUE(store.restoreNote());
    EXPECT_EQ(store.restoreNote()->kind, RemindersStore::RestoreNote::Kind::waitingForList);
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_TRUE(QDir(root() + "/home").entryList({"*.ics"}).isEmpty()) << "written into another list";
    EXPECT_EQ(store.trashCount(), 1);

    ASSERT_TRUE(QDir().rename(dir.filePath("work.unmounted"), root() + "/work"));
    ASSERT_TRUE(storeSees([&] { return find(title) != nullptr && store.trashCount() == 0; }));
    EXPECT_EQ(bytesOf("work/passport.ics"), synced(false));
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_TRUE(QDir(root() + "/home").entryList({"*.ics"}).isEmpty());
    EXPECT_EQ(QDir(root() + "/work").entryList({"*.ics"}), QStringList({"passport.ics"}));
}

// Removals a start found cut short (their list unreadable then) whose Restore cannot be saved (a
// read-only configuration folder) are refused every time: the trash keeps them marked in memory
// as on disk, writes nothing back, and the next start finishes them as the disk says, so no task
// comes back only to be taken again.
TEST_F(RemindersVdirIntegration, ARestoreTheTrashCannotSaveIsRefusedEveryTime)
{
    put("work/displayname", "Work\n");
    const QList<TrashedTask> records = removalsUnderWay({"milk", "bread", "eggs"});
    QTemporaryDir config;
    const QString file = config.filePath("Halyn/defaults.json");
    {
        UserDefaults first(file);
        first.setData(RemindersStore::trashKey, TaskTrash::encode(records));
        ASSERT_TRUE(first.synchronize());
    }
    UserDefaults readOnly(file);
    ASSERT_TRUE(QDir(config.path()).rename("Halyn", "Halyn.writable"));
    QFile blocker(config.filePath("Halyn")); // no folder can be made there
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    RemindersStore local(source, readOnly, scheduler);
    QStringList log;
    Log::setSinkForTesting([&log](const QString &line) { log << line; });
    OutsideFile::setFailureForTesting(
        [](const QString &path) { return path.contains("/work/") && path.endsWith(".ics") ? EIO : 0; });
    local.start();
    const bool unread = storeSees([&] { return log.filter("is left where it is").size() == 3; });
    OutsideFile::setFailureForTesting({});
    Log::setSinkForTesting({});
    ASSERT_TRUE(unread) << log.join('\n').toStdString();
    ASSERT_EQ(trashOf(local), "milk*, bread*, eggs*");

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const QList<TrashedTask> trash = local.trash();
        for (const TrashedTask &record : trash)
            local.restore(record);
        EXPECT_TRUE(storeSees([&] {
            return local.restoreNote() && local.restoreNote()->kind == RemindersStore::RestoreNote::Kind::trashNotSaved
                   && trashOf(local) == "milk*, bread*, eggs*";
        })) << trashOf(local).toStdString();
        EXPECT_TRUE(local.reminders().isEmpty());
    }
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(QDir(root() + "/work").entryList({"*.ics"}).size(), 3);

    ASSERT_TRUE(QFile::remove(config.filePath("Halyn")));
    ASSERT_TRUE(QDir(config.path()).rename("Halyn.writable", "Halyn"));
    UserDefaults nextDefaults(file);
    VdirReminderSource nextSource{root(), folders, scheduler, scheduler, std::make_shared<ThreadPoolRunner>()};
    RemindersStore next(nextSource, nextDefaults, scheduler);
    next.start();
    ASSERT_TRUE(storeSees([&] {
        return trashOf(next) == "milk, bread, eggs" && QDir(root() + "/work").entryList({"*.ics"}).isEmpty();
    })) << trashOf(next).toStdString();
    EXPECT_TRUE(next.reminders().isEmpty());
}

// Empty trash is for good in every state: the removals a start found cut short and had not
// finished go on (each file byte for byte as kept goes, no task comes back); a task whose file
// cannot be read once its record is gone shows in its list again, never hidden in no trash.
TEST_F(RemindersVdirIntegration, EmptyTrashFinishesWhatIsUnderWayAndHidesNothingWithoutARecord)
{
    put("work/displayname", "Work\n");
    const QList<TrashedTask> records = removalsUnderWay({"milk", "bread", "eggs"});
    put("work/passport.ics", synced(false));
    defaults.setData(RemindersStore::trashKey, TaskTrash::encode(records));
    {
        PoolHold hold; // none of them finished yet
        store.start();
        store.emptyTrash();
    }
    ASSERT_TRUE(storeSees([&] {
        return QDir(root() + "/work").entryList({"*.ics"}) == QStringList({"passport.ics"}) && store.count() == 1;
    })) << shown().toStdString();
    EXPECT_EQ(store.trashCount(), 0);

    const QString title("Renew the passport");
    LogCapture log;
    store.trashTask(*find(title));
    QThreadPool::globalInstance()->waitForDone(); // its file read, the answer not yet taken
    {
        PoolHold hold; // the record's save waits
        ASSERT_TRUE(QTest::qWaitFor([&] { return store.trashCount() == 1; }, 5000));
        OutsideFile::setFailureForTesting(
            [](const QString &path) { return path.endsWith("passport.ics") ? EACCES : 0; });
        store.emptyTrash();
    }
    const bool back = storeSees([&] { return find(title) != nullptr; });
    OutsideFile::setFailureForTesting({});
    EXPECT_TRUE(back) << "hidden with no record";
    EXPECT_EQ(bytesOf("work/passport.ics"), synced(false));
    EXPECT_EQ(log.lines().filter("deleted for good, stays in its list").size(), 1)
        << log.lines().join('\n').toStdString();
}

// A task added as the program starts, before the lists were read, waits for the read and lands
// in the user's default list: no "Reminders" folder beside the user's lists, and the default is
// kept only once the task is on disk.
TEST_F(RemindersVdirIntegration, AnAddBeforeTheFirstReadLandsInTheUsersDefaultList)
{
    const struct {
        const char *name;
        QString kept; // by an earlier run
        QString folder;
    } cases[] = {
        {"none kept yet", {}, "home"}, // the first by title
        {"one kept", "work", "work"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir(root()).removeRecursively());
        put("work/displayname", "Work\n");
        put("home/displayname", "Home\n");
        UserDefaults caseDefaults(dir.filePath(QStringLiteral("%1.json").arg(c.folder)));
        if (!c.kept.isEmpty())
            caseDefaults.setString(RemindersStore::defaultListKey, c.kept);
        VdirReminderSource caseSource{root(), folders, scheduler, scheduler, std::make_shared<ThreadPoolRunner>()};
        RemindersStore starting(caseSource, caseDefaults, scheduler);
        starting.start();
        std::optional<bool> landed;
        ASSERT_TRUE(starting.addReminder("Call Ann", std::nullopt, std::nullopt, [&](bool ok) { landed = ok; }));
        EXPECT_EQ(caseDefaults.stringValue(RemindersStore::defaultListKey).value_or(QString()).toStdString(),
                  c.kept.toStdString())
            << "kept before the task landed";

        ASSERT_TRUE(storeSees([&] { return landed.has_value() && starting.count() == 1; }));
        EXPECT_TRUE(*landed);
        EXPECT_EQ(QDir(root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).join(' ').toStdString(), "home work")
            << "no list made beside the user's";
        EXPECT_EQ(QDir(root() + "/" + c.folder).entryList({"*.ics"}).size(), 1);
        EXPECT_EQ(starting.lists().join(' ').toStdString(), "Home Work");
        EXPECT_EQ(caseDefaults.stringValue(RemindersStore::defaultListKey).value_or(QString()).toStdString(),
                  c.folder.toStdString());
    }
}

// The default list's folder lives on another disk, linked into the reminders folder, and is not
// mounted yet as the program starts: it stays the default, named in the add bar; a task for it
// is not sent to another list (nor to one made for it) but refused, to stay in the bar, and once
// the disk is there tasks go to it again.
TEST_F(RemindersVdirIntegration, ALateMountedDefaultListKeepsItsPlace)
{
    const QString disk = dir.filePath("disk");
    QDir().mkpath(disk + "/work");
    QFile name(disk + "/work/displayname");
    ASSERT_TRUE(name.open(QIODevice::WriteOnly));
    name.write("Work\n");
    name.close();
    put("home/displayname", "Home\n");
    ASSERT_TRUE(QFile::link(disk + "/work", root() + "/work"));
    store.start();
    ASSERT_TRUE(storeSees([&] { return store.lists() == QStringList({"Home", "Work"}); }));
    store.chooseDefaultList("Work");
    ASSERT_TRUE(defaults.synchronize());

    ASSERT_TRUE(QDir().rename(disk, disk + ".unmounted"));
    UserDefaults nextDefaults(dir.filePath("defaults.json"));
    VdirReminderSource nextSource{root(), folders, scheduler, scheduler, std::make_shared<ThreadPoolRunner>()};
    RemindersStore later(nextSource, nextDefaults, scheduler);
    later.start();
    ASSERT_TRUE(storeSees([&] { return later.lists() == QStringList({"Home"}); }));
    EXPECT_EQ(later.defaultListTitle(), "Work");
    EXPECT_FALSE(later.addReminder("Call Ann", std::nullopt, std::nullopt));
    EXPECT_TRUE(later.addReminder("Water the plants", QString("Home"), std::nullopt)); // chosen: goes there
    const auto shows = [&later](const QString &title) {
        return std::any_of(later.reminders().cbegin(), later.reminders().cend(),
                           [&title](const RemindersStore::Reminder &r) { return r.title == title; });
    };
    ASSERT_TRUE(storeSees([&] { return shows("Water the plants"); }));
    EXPECT_EQ(QDir(root() + "/home").entryList({"*.ics"}).size(), 1) << "nothing for Work went to Home";
    EXPECT_EQ(QDir(root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System).join(' ').toStdString(),
              "home work");
    EXPECT_EQ(nextDefaults.stringValue(RemindersStore::defaultListKey), QString("work"));

    ASSERT_TRUE(QDir().rename(disk + ".unmounted", disk));
    later.refresh();
    ASSERT_TRUE(storeSees([&] { return later.lists() == QStringList({"Home", "Work"}); }));
    ASSERT_TRUE(later.addReminder("Call Ann", std::nullopt, std::nullopt));
    ASSERT_TRUE(storeSees([&] { return shows("Call Ann"); }));
    EXPECT_EQ(QDir(disk + "/work").entryList({"*.ics"}).size(), 1);
    EXPECT_EQ(QDir(root() + "/home").entryList({"*.ics"}).size(), 1);
}

// A list's folder that holds none of its files (a mount point with nothing mounted on it) is a
// missing list: it is no list, a start finds nothing gone and keeps the marks; once mounted, the
// tasks go, once, and are never shown, and Clear completed makes no second record.
TEST_F(RemindersVdirIntegration, AnEmptyMountPointIsAMissingList)
{
    const auto task = [](const QByteArray &uid, const QByteArray &summary) -> QByteArray {
        return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VTODO\r\nUID:" + uid
               + "\r\nDTSTAMP:20261201T080000Z\r\nSUMMARY:" + summary + "\r\nSTATUS:COMPLETED\r\n"
               + "COMPLETED:20261214T090000Z\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
    };
    const QByteArray rent = task("rent", "Pay rent");
    const QByteArray plumber = task("plumber", "Call the plumber");
    put("home/displayname", "Home\n");
    ASSERT_TRUE(QDir().mkpath(root() + "/work")); // the mount point, nothing mounted yet
    defaults.setData(RemindersStore::trashKey, TaskTrash::encode({record("Pay rent", "rent.ics", rent),
                                                                  record("Call the plumber", "plumber.ics", plumber)}));
    store.start();
    ASSERT_TRUE(storeSees([&] { return store.lists() == QStringList({"Home"}); }));
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(trashOf(store), "Pay rent*, Call the plumber*") << "no verdict while the list is missing";

    put("work/displayname", "Work\n");
    put("work/rent.ics", rent);
    put("work/plumber.ics", plumber);
    ASSERT_TRUE(storeSees([&] {
        return !QFileInfo::exists(root() + "/work/rent.ics") && !QFileInfo::exists(root() + "/work/plumber.ics")
               && trashOf(store) == "Pay rent, Call the plumber";
    })) << trashOf(store).toStdString();
    ASSERT_TRUE(storeSees([&] { return store.lists() == QStringList({"Home", "Work"}); }));
    EXPECT_EQ(shown(), "");
    store.clearCompleted();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(trashOf(store), "Pay rent, Call the plumber");
}

// A Restore whose list holds a file that cannot be read (a network disk's EIO) cannot know
// whether that file is the task, so it writes nothing and its record stays; once the file reads,
// Restore finds the task there and writes no second file of its UID.
TEST_F(RemindersVdirIntegration, ARestoreThatCannotReadItsListWritesNothingAndKeepsTheRecord)
{
    put("work/displayname", "Work\n");
    put("work/synced.ics", synced(false)); // the task, brought back by a sync under another name
    defaults.setData(RemindersStore::trashKey,
                     TaskTrash::encode({record("Renew the passport", "passport.ics", synced(true), false)}));
    OutsideFile::setFailureForTesting([](const QString &path) { return path.endsWith("/synced.ics") ? EIO : 0; });
    QStringList log;
    Log::setSinkForTesting([&log](const QString &line) { log << line; });
    store.start();
    const bool read = storeSees([&] { return store.lists() == QStringList({"Work"}); });
    if (read)
        store.restore(store.trash().first());
    const bool told = storeSees([&] { return !log.filter("was not restored").isEmpty(); });
    OutsideFile::setFailureForTesting({});
    Log::setSinkForTesting({});
    ASSERT_TRUE(read);
    EXPECT_TRUE(told) << log.join('\n').toStdString();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFileInfo::exists(root() + "/work/passport.ics"));
    ASSERT_EQ(store.trashCount(), 1) << "the record went with nothing written";
    ASSERT_TRUE(store.restoreNote().has_value()) << "the trash says nothing";
    EXPECT_EQ(store.restoreNote()->kind, RemindersStore::RestoreNote::Kind::listUnreadable);

    store.restore(store.trash().first());
    ASSERT_TRUE(storeSees([&] { return store.trashCount() == 0; }));
    ASSERT_TRUE(store.restoreNote());
    EXPECT_EQ(store.restoreNote()->kind, RemindersStore::RestoreNote::Kind::alreadyInList);
    EXPECT_EQ(store.restoreNote()->title, "Renew the passport");
    EXPECT_EQ(QDir(root() + "/work").entryList({"*.ics"}), QStringList({"synced.ics"}));
}
