/*
 * Checks the day timeline built from meetings and reminders: which entries belong to today, their
 * order and texts, the completion count, the soon window and how rows change on a refresh. The
 * fixture puts fakes under a MeetingManager and a RemindersStore and moves the clock by hand. Data
 * runs from the fake calendar and reminder source through those two into DayProgressModel, and is
 * read back through the roles of its item list. Calendar queries have to be answered before their
 * events appear, and the first fetch of reminders waits for show().
 */
#include "DayProgressModel.h"

#include "CatalogFeatures.h"
#include "DS.h"
#include "FakeCalendarStore.h"
#include "FakeReminderSource.h"
#include "FakeUrlOpener.h"
#include "LiveActivityCoordinator.h"
#include "ManualScheduler.h"
#include "RemindersStore.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
const QLocale us(QLocale::English, QLocale::UnitedStates);
const QLocale de(QLocale::German, QLocale::Germany);

class DayProgressModelTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Now is 10:00 in Berlin unless a test moves it, so an entry at 9:30 lies in the past but
        // still belongs to today.
        time.setNow(at(10, 0));
        source.addList(QStringLiteral("inbox"), QStringLiteral("Reminders"));
    }

    // The day offset is applied to the date before the time is set, so at(22, 0, -1) is 22:00 on
    // March 9.
    QDateTime at(int hour, int minute, int days = 0) const
    {
        return QDateTime(QDate(2026, 3, 10).addDays(days), QTime(hour, minute), zone);
    }
    // The id doubles as the title, so a failed comparison names the entry.
    void event(const QString &id, const QDateTime &start, const QDateTime &end) { calendars.add(id, id, start, end); }
    // A completed reminder gets a completion time of 08:00 today, even when it has no due date; an
    // open one gets none.
    void reminder(const QString &id, std::optional<QDateTime> due = std::nullopt, bool completed = false)
    {
        source.addItem(id, QStringLiteral("inbox"), id, due, completed,
                       completed ? std::optional<QDateTime>(at(8, 0)) : std::nullopt);
    }
    // Both models started and settled.
    std::unique_ptr<DayProgressModel> make(const QLocale &locale = us)
    {
        // The calendar is answered before the model is built, so the model starts from a merged
        // meeting list. show() comes last because it starts the reminders store.
        meetings.start();
        calendars.answer();
        auto model = std::make_unique<DayProgressModel>(&meetings, &reminders, time, zone, locale);
        model->show();
        return model;
    }
    static QStringList ids(const DayProgressModel &m)
    {
        QStringList out;
        for (const auto &i : m.items())
            out.append(i.id);
        return out;
    }
    // Looks the role up by name, as a QML delegate would, so a renamed role shows up here as an
    // empty value.
    QVariant role(const DayProgressModel &m, int row, const char *name) const
    {
        KeyedListModel *items = m.itemsModel();
        return items->data(items->index(row), items->role(name));
    }

    QTimeZone zone{"Europe/Berlin"};
    QTemporaryDir dir;
    ManualScheduler time;
    LiveActivityCoordinator activities{time};
    FakeCalendarStore calendars;
    FakeUrlOpener opener;
    // The program's reminders, over the fake lists.
    CatalogFeatures set{time};
    // A reference to the fake inside the feature set: items added here are what the reminders
    // store below reads.
    FakeReminderSource &source = set.layers.reminders;
    RemindersStore &reminders = set.get<RemindersStore>();
    // One ManualScheduler fills two places of the environment, so the current time and the timers
    // move together. The members used here are declared earlier and therefore outlive the manager.
    MeetingManager meetings{{calendars, opener, time, time, dir.filePath(QStringLiteral("meetings.json")), zone},
                            &activities};
};
}

// Timed entries sort by start across both kinds, and entries without a time follow. Reminders feed
// the completion count, events a count of their own.
TEST_F(DayProgressModelTest, PutsTodaysEventsAndRemindersOnOneTimelineInOrder)
{
    event("cal/overnight", at(22, 0, -1), at(11, 0)); // began yesterday: absent
    event("cal/standup", at(9, 30), at(10, 30)); // under way: at its start
    event("cal/early", at(8, 0, 1), at(9, 0, 1)); // tomorrow, inside the model's day: absent
    event("cal/lunch", at(12, 0), at(13, 0));
    reminder("r/yesterday", at(17, 0, -1)); // absent, not counted
    reminder("r/noon", at(12, 0)); // same instant as lunch: after it
    reminder("r/undated");
    reminder("r/doneUndated", std::nullopt, true);
    reminder("r/morning", at(7, 0), true);
    const QUuid manual = meetings.addManualMeeting("Call", at(11, 0), 30, std::nullopt);
    auto model = make(de);
    calendars.answer();

    // Ids carry a prefix for the kind: "r-" before a reminder's id, "e-" before an event's row id.
    // A calendar row's id includes its start, while a manual meeting uses its upper-case UUID
    // without braces.
    EXPECT_EQ(ids(*model), (QStringList{"r-r/morning",
                                        "e-cal/standup-" + QString::number(MeetingManager::referenceSeconds(at(9, 30))),
                                        "e-" + manual.toString(QUuid::WithoutBraces).toUpper(),
                                        "e-cal/lunch-" + QString::number(MeetingManager::referenceSeconds(at(12, 0))),
                                        "r-r/noon", "r-r/undated", "r-r/doneUndated"}));
    EXPECT_EQ(role(*model, 0, "timeText").toString(), "07:00");
    EXPECT_EQ(role(*model, 2, "kindText").toString(), "Event") << "a manual meeting is an event";
    EXPECT_EQ(role(*model, 4, "kindText").toString(), "Reminder");
    EXPECT_EQ(role(*model, 5, "timeText").toString(), QStringLiteral("\u2014"));
    EXPECT_TRUE(role(*model, 6, "done").toBool());
    // The three events are standup, Call and lunch. The total of four is made of the reminders
    // noon, undated, doneUndated and morning; the last two are done. Yesterday's reminder is in
    // neither number.
    EXPECT_EQ(model->eventCount(), 3);
    EXPECT_EQ(model->totalCount(), 4);
    EXPECT_EQ(model->doneCount(), 2);
    EXPECT_EQ(model->weekdayText(), QStringLiteral("Dienstag"));
    EXPECT_EQ(model->dayText(), QStringLiteral("10. M\u00e4rz"));

    // show() is not called on this second model: the store already runs, so construction alone
    // fills the rows read below.
    auto english = std::make_unique<DayProgressModel>(&meetings, &reminders, time, zone, us);
    EXPECT_EQ(english->weekdayText(), "Tuesday");
    EXPECT_EQ(english->dayText(), "March 10");
    // The locale may put a no-break space before PM; it is turned into a plain one so that the
    // comparison holds.
    EXPECT_EQ(role(*english, 3, "timeText").toString().replace(QChar(0x00A0), QLatin1Char(' ')), "12:00 PM");
}

TEST_F(DayProgressModelTest, CompletionCountsTodaysRemindersOnly)
{
    // The total is open plus done, so 1 open and 3 done give 3 / 4 = 0.75. With no reminder today
    // the fraction has to be 0 and not the result of dividing by zero.
    struct Case {
        const char *name;
        int open, done;
        double fraction;
        const char *text;
    } cases[] = {
        {"none", 0, 0, 0.0, "0 of 0 done"},
        {"three of four", 1, 3, 0.75, "3 of 4 done"},
        {"all", 0, 2, 1.0, "2 of 2 done"},
    };
    for (const auto &c : cases) {
        source.items.clear();
        for (int i = 0; i < c.open; ++i)
            reminder(QStringLiteral("open/%1").arg(i), at(15, i));
        // Done items alternate between dated and undated: of three, numbers 0 and 2 are due at
        // 9:00 and 9:02 and number 1 has no date. Both sorts have to count.
        for (int i = 0; i < c.done; ++i)
            reminder(QStringLiteral("done/%1").arg(i), i % 2 ? std::nullopt : std::optional(at(9, i)), true);
        reminder("other/tomorrow", at(9, 0, 1));
        event("cal/a", at(11, 0), at(12, 0)); // events never count
        auto model = make();
        EXPECT_DOUBLE_EQ(model->fraction(), c.fraction) << c.name;
        EXPECT_EQ(model->progressText(), QString(c.text)) << c.name;
        // The calendar fake lives through the whole loop, so its event is removed before the next
        // case adds the same one again.
        calendars.occurrences.clear();
    }
}

TEST_F(DayProgressModelTest, SoonWindowIsStrictAndDecidesTheNodeAfterDone)
{
    // The window is open at both ends, from 30 minutes before the entry to 5 minutes after it:
    // 1799 s ahead is soon and 1800 s is not, 299 s past is soon and 300 s is not.
    const QDateTime t = at(12, 0);
    struct Case {
        qint64 secondsBefore; // of the entry's time
        bool soon;
    } cases[] = {{1800, false}, {1799, true}, {0, true}, {-299, true}, {-300, false}};
    for (const auto &c : cases)
        EXPECT_EQ(DayProgressModel::inSoonWindow(t, t.addSecs(-c.secondsBefore)), c.soon) << c.secondsBefore;
    // An entry without a time has no window and so cannot be soon.
    EXPECT_FALSE(DayProgressModel::inSoonWindow(std::nullopt, t));

    using Node = DayProgressModel::Node;
    DayProgressModel::Item item{"r-x", t, "x", DayProgressModel::Kind::Reminder, false};
    EXPECT_EQ(DayProgressModel::node(item, t.addSecs(-3600)), Node::Plain);
    EXPECT_EQ(DayProgressModel::node(item, t.addSecs(-60)), Node::Soon);
    item.done = true;
    EXPECT_EQ(DayProgressModel::node(item, t.addSecs(-60)), Node::Done) << "done wins over soon";
    EXPECT_EQ(DayProgressModel::nodeColor(Node::Done), DS::batteryGreen());
    EXPECT_EQ(DayProgressModel::nodeColor(Node::Soon), DS::Accent::plan());
    EXPECT_EQ(DayProgressModel::nodeColor(Node::Plain), QColor::fromRgbF(1, 1, 1, 0.3));
}

TEST_F(DayProgressModelTest, ShowingStartsTheStoreAndRefreshesUpdateRowsInPlace)
{
    reminder("r/a", at(10, 20));
    event("cal/a", at(11, 0), at(12, 0));
    meetings.start();
    calendars.answer();
    DayProgressModel model(&meetings, &reminders, time, zone, us);
    QAbstractItemModelTester tester(model.itemsModel(), QAbstractItemModelTester::FailureReportingMode::Warning);
    // Building the model must not fetch by itself; the first fetch waits for show().
    EXPECT_EQ(source.fetchCount, 0);
    model.show();
    EXPECT_EQ(source.fetchCount, 1) << "the screen starts the store";
    ASSERT_EQ(model.count(), 2);
    EXPECT_TRUE(role(model, 0, "soon").toBool()); // 20 minutes ahead

    // The spies are attached after the first fill, so they count later changes alone.
    QSignalSpy inserted(model.itemsModel(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model.itemsModel(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy dataChanged(model.itemsModel(), &QAbstractItemModel::dataChanged);
    // At 10:00:15 the reminder is still under 30 minutes ahead and the event still over, so no
    // role changes and no signal may be sent.
    time.advance(MeetingManager::refreshInterval); // an unchanged refresh
    calendars.answer();
    EXPECT_EQ(inserted.count() + removed.count() + dataChanged.count(), 0);

    // At 10:31 the reminder is 11 minutes past, beyond the 5 allowed, and the event is 29 minutes
    // ahead, inside the 30.
    time.setNow(at(10, 31)); // the reminder left the soon window; the event entered it
    source.items.first().title = QStringLiteral("renamed");
    // A change in the reminders alone also brings the event row's soon flag up to date, because
    // both rows are worked out again with the current time.
    source.announceChange();
    EXPECT_EQ(inserted.count() + removed.count(), 0);
    EXPECT_EQ(role(model, 0, "title").toString(), "renamed");
    EXPECT_FALSE(role(model, 0, "soon").toBool());
    EXPECT_TRUE(role(model, 1, "soon").toBool());
}
