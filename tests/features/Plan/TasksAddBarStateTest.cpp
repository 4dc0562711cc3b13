#include "DS.h"
#include "Log.h"
#include "TasksSegmentFixture.h"
#include "design/PlanLooks.h"

namespace {
using TasksAddBarStateTest = TasksSegmentFixture;
}

TEST_F(TasksAddBarStateTest, CommitAddsTheTrimmedTitleAndResetsAllButTheList)
{
    addBar.setDraft("   ");
    addBar.commit();
    EXPECT_TRUE(source.items.isEmpty());
    EXPECT_EQ(addBar.draft(), "   ");
    EXPECT_FALSE(addBar.addFailed());

    addBar.selectList("Work", false);
    addBar.toggleDetails();
    addBar.chooseDue(DueChoice::Today);
    addBar.setDraft("  Call Ann \n");
    scheduler.advance(120); // chosen at 17:59, added at 18:01: still today 18:00
    addBar.commit();
    ASSERT_EQ(source.items.size(), 1);
    EXPECT_EQ(source.items[0].title, "Call Ann");
    EXPECT_EQ(source.items[0].listId, "work");
    EXPECT_EQ(dueOf("Call Ann"), QDateTime(QDate(2026, 6, 10), QTime(18, 0), QTimeZone::utc()));
    EXPECT_EQ(addBar.draft(), "");
    EXPECT_EQ(addBar.addDueChoice(), DueChoice::None);
    EXPECT_FALSE(addBar.customDue());
    EXPECT_FALSE(addBar.pickingDetails());
    EXPECT_EQ(addBar.addList(), QString("Work"));
    EXPECT_EQ(addBar.detailsSummary(), "Work");
}

TEST_F(TasksAddBarStateTest, RefusedAddFlashesAndKeepsEveryInput)
{
    source.failAdds = true;
    addBar.selectList("Work", false);
    addBar.chooseDue(DueChoice::Tomorrow);
    addBar.setDraft("Pay rent");
    addBar.commit();
    EXPECT_TRUE(addBar.addFailed());
    EXPECT_EQ(addBar.draft(), "Pay rent");
    EXPECT_EQ(addBar.addDueChoice(), DueChoice::Tomorrow);
    EXPECT_EQ(addBar.addList(), QString("Work"));

    // A second failure 1 s later: the first reset still ends the flash, 2.2 s after the first.
    scheduler.advance(1.0);
    addBar.commit();
    scheduler.advance(1.19);
    EXPECT_TRUE(addBar.addFailed());
    scheduler.advance(0.02);
    EXPECT_FALSE(addBar.addFailed());
    scheduler.advance(1.0);
    EXPECT_FALSE(addBar.addFailed());
}

// The write lands after the click: a task that never got to disk is a refused add, even when
// it is told late. It comes back to a bar with nothing typed in it, flashing; what the user typed
// since stays as typed, never joined to it, and the task waits in the store meanwhile.
TEST_F(TasksAddBarStateTest, ATaskThatNeverLandsComesBackToTheBar)
{
    const RemindersStore::UnsavedAdd payRent{"Pay rent", QString("Work"), DueChoice::Tomorrow, std::nullopt};
    struct Case {
        const char *name;
        bool lands;
        QString typedSince;
        QString draftAfter;
        DueChoice::Case dueAfter;
        bool flashes;
        QList<RemindersStore::UnsavedAdd> waiting;
    };
    const Case cases[] = {
        {"lands", true, "", "", DueChoice::None, false, {}},
        {"fails, nothing typed since", false, "", "Pay rent", DueChoice::Tomorrow, true, {}},
        {"fails, blanks typed since", false, "  ", "Pay rent", DueChoice::Tomorrow, true, {}},
        {"fails, a new task typed since", false, "Call Ann", "Call Ann", DueChoice::None, false, {payRent}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        source.holdAdds = true;
        addBar.selectList("Work", false);
        addBar.chooseDue(DueChoice::Tomorrow);
        addBar.setDraft("Pay rent");
        addBar.commit();
        EXPECT_EQ(addBar.draft(), "") << "the bar clears while the task is on its way";
        EXPECT_FALSE(addBar.addFailed());
        addBar.setDraft(c.typedSince);
        ASSERT_EQ(source.heldAdds.size(), 1);
        std::exchange(source.heldAdds, {}).first()(c.lands);
        EXPECT_EQ(addBar.draft(), c.draftAfter);
        EXPECT_EQ(addBar.addDueChoice(), c.dueAfter);
        EXPECT_EQ(addBar.addList(), QString("Work"));
        EXPECT_EQ(addBar.addFailed(), c.flashes);
        EXPECT_EQ(store.givenBack(), c.waiting);
        EXPECT_EQ(dueOf("Pay rent").has_value(), c.lands);
        scheduler.advance(TasksAddBarState::addFailureFlash);
        EXPECT_FALSE(addBar.addFailed());
        source.items.clear();
        if (c.waiting.isEmpty())
            addBar.setDraft({});
    }

    // What was typed meanwhile, once added, makes room for the task that waited.
    source.holdAdds = false;
    EXPECT_EQ(addBar.draft(), "Call Ann");
    addBar.commit();
    EXPECT_EQ(addBar.draft(), "Pay rent");
    EXPECT_EQ(addBar.addDueChoice(), DueChoice::Tomorrow);
    EXPECT_TRUE(addBar.addFailed());
    EXPECT_TRUE(store.givenBack().isEmpty());
    ASSERT_EQ(source.items.size(), 1);
    EXPECT_EQ(source.items[0].title, "Call Ann");
    addBar.setDraft({});

    // Told within the call (a source that knows at once): the draft is never cleared.
    source.dropAdds = true;
    addBar.setDraft("Pay rent");
    addBar.commit();
    EXPECT_EQ(addBar.draft(), "Pay rent");
    EXPECT_TRUE(addBar.addFailed());
    EXPECT_TRUE(store.givenBack().isEmpty());
}

// The panel closed (Escape, a click away, another tab) before the add failed: the bar the task
// was typed in is gone, and the store keeps the task for the next bar shown, which flashes. Two
// that failed come back one after the other, each as it was chosen; what a shown bar holds is
// never joined to them; one a bar took and let go untouched waits again, first.
TEST_F(TasksAddBarStateTest, WhatNeverLandedWaitsInTheStoreForTheNextBar)
{
    addBar.setDraft("Call Ann"); // another panel's bar, being typed into
    source.holdAdds = true;
    {
        TasksSegmentState gone{&store, scheduler, scheduler, QTimeZone::utc(), QLocale("en_US")};
        TasksAddBarState &bar = *gone.addBar();
        bar.selectList("Work", false);
        bar.chooseDue(DueChoice::Tomorrow);
        bar.setDraft("Buy milk");
        bar.commit();
        bar.setDraft("and eggs");
        bar.commit();
    }
    ASSERT_EQ(source.heldAdds.size(), 2);
    for (const auto &land : std::exchange(source.heldAdds, {}))
        land(false);
    source.holdAdds = false;
    EXPECT_EQ(addBar.draft(), "Call Ann");
    EXPECT_FALSE(addBar.addFailed());
    ASSERT_EQ(store.givenBack().size(), 2);

    const auto shows = [](TasksAddBarState &bar, const QString &title, const std::optional<QString> &list,
                          DueChoice::Case due) {
        EXPECT_EQ(bar.draft(), title);
        EXPECT_EQ(bar.addList(), list);
        EXPECT_EQ(bar.addDueChoice(), due);
        EXPECT_TRUE(bar.addFailed());
    };
    {
        TasksSegmentState next{&store, scheduler, scheduler, QTimeZone::utc(), QLocale("en_US")};
        TasksAddBarState &bar = *next.addBar();
        shows(bar, "Buy milk", QString("Work"), DueChoice::Tomorrow);
        ASSERT_EQ(store.givenBack().size(), 1);
        scheduler.advance(TasksAddBarState::addFailureFlash);
        bar.commit();
        EXPECT_EQ(dueOf("Buy milk"), QDateTime(QDate(2026, 6, 11), QTime(9, 0), QTimeZone::utc()));
        shows(bar, "and eggs", QString("Work"), DueChoice::None);
        EXPECT_TRUE(store.givenBack().isEmpty());
        bar.chooseDue(DueChoice::Today); // untouched text: still the task that came back
    }
    ASSERT_EQ(store.givenBack().size(), 1);
    EXPECT_EQ(store.givenBack().first(),
              (RemindersStore::UnsavedAdd{"and eggs", QString("Work"), DueChoice::Today, std::nullopt}));
    {
        TasksSegmentState again{&store, scheduler, scheduler, QTimeZone::utc(), QLocale("en_US")};
        shows(*again.addBar(), "and eggs", QString("Work"), DueChoice::Today);
        again.addBar()->setDraft("and bread"); // the user's own now: it goes with the bar
    }
    EXPECT_TRUE(store.givenBack().isEmpty());
    EXPECT_EQ(addBar.draft(), "Call Ann");
}

// Every add that fails goes one way, whether refused at once (a read-only list, a source that
// refuses) or told later: the log names it (one line, cut short), the bar it was typed in shows it
// flashing, and once that bar goes the store keeps it for the next bar shown.
TEST_F(TasksAddBarStateTest, EveryFailedAddIsLoggedAndOutlivesItsBar)
{
    QStringList logged;
    Log::setSinkForTesting([&logged](const QString &line) { logged.append(line); });
    const QString title = "Book the dentist\nand the vet " + QString(60, u'x');
    const QString named = QString::fromUtf8("\u201CBook the dentist and the vet ") + QString(30, u'x') + QChar(0x2026)
                          + QString::fromUtf8("\u201D");
    addBar.setDraft("Call Ann"); // another panel's bar, being typed into
    enum class Failure { readOnlyList, refused, toldInTheCall, toldLater };
    const struct {
        const char *name;
        Failure failure;
    } cases[] = {
        {"a read-only list", Failure::readOnlyList},
        {"refused by the source", Failure::refused},
        {"told within the call", Failure::toldInTheCall},
        {"told later", Failure::toldLater},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        logged.clear();
        source.lists[1].writable = c.failure != Failure::readOnlyList;
        source.failAdds = c.failure == Failure::refused;
        source.dropAdds = c.failure == Failure::toldInTheCall;
        source.holdAdds = c.failure == Failure::toldLater;
        store.refresh();
        {
            TasksSegmentState typedIn{&store, scheduler, scheduler, QTimeZone::utc(), QLocale("en_US")};
            TasksAddBarState &bar = *typedIn.addBar();
            bar.selectList("Work", false);
            bar.chooseDue(DueChoice::Tomorrow);
            bar.setDraft(title);
            bar.commit();
            if (c.failure == Failure::toldLater) {
                EXPECT_EQ(bar.draft(), "");
                ASSERT_EQ(source.heldAdds.size(), 1);
                std::exchange(source.heldAdds, {}).first()(false);
            }
            EXPECT_EQ(bar.draft(), title);
            EXPECT_TRUE(bar.addFailed());
            EXPECT_EQ(logged.filter(named).size(), 1) << logged.join('\n').toStdString();
            for (const QString &line : std::as_const(logged))
                EXPECT_FALSE(line.contains(u'\n'));
            scheduler.advance(TasksAddBarState::addFailureFlash);
        }
        ASSERT_EQ(store.givenBack().size(), 1) << "gone with the bar it was typed in";
        EXPECT_EQ(store.givenBack().first().title, title);
        source.lists[1].writable = true;
        source.failAdds = source.dropAdds = source.holdAdds = false;
        store.refresh();
        {
            TasksSegmentState next{&store, scheduler, scheduler, QTimeZone::utc(), QLocale("en_US")};
            TasksAddBarState &bar = *next.addBar();
            EXPECT_EQ(bar.draft(), title);
            EXPECT_EQ(bar.addList(), QString("Work"));
            EXPECT_EQ(bar.addDueChoice(), DueChoice::Tomorrow);
            EXPECT_TRUE(bar.addFailed());
            bar.commit();
            EXPECT_EQ(bar.draft(), "");
        }
        EXPECT_TRUE(store.givenBack().isEmpty());
        ASSERT_EQ(source.items.size(), 1);
        EXPECT_EQ(source.items[0].listId, "work");
        EXPECT_EQ(logged.filter(named).size(), 1) << "logged once";
        source.items.clear();
        scheduler.advance(TasksAddBarState::addFailureFlash);
    }
    Log::setSinkForTesting({});
}

// Two that failed: the first comes to the bar, the second as the bar empties, however it empties
// (Return, or the text taken away).
TEST_F(TasksAddBarStateTest, TheNextThatFailedComesAsTheBarEmpties)
{
    source.holdAdds = true;
    for (const QString &title : {QString("Buy milk"), QString("Call Ann")}) {
        addBar.setDraft(title);
        addBar.commit();
    }
    ASSERT_EQ(source.heldAdds.size(), 2);
    for (const auto &land : std::exchange(source.heldAdds, {}))
        land(false);
    source.holdAdds = false;
    EXPECT_EQ(addBar.draft(), "Buy milk");
    addBar.setDraft("Buy mil");
    EXPECT_EQ(addBar.draft(), "Buy mil") << "the user's own now";
    addBar.setDraft("");
    EXPECT_EQ(addBar.draft(), "Call Ann");
    EXPECT_TRUE(store.givenBack().isEmpty());
    addBar.setDraft("");
    EXPECT_EQ(addBar.draft(), "");
}

// The list the user picks in the add bar for a task is where new tasks go from then on: the
// default's chip names it and shows chosen, and the next bar sends tasks there too.
TEST_F(TasksAddBarStateTest, AListPickedForATaskBecomesTheDefault)
{
    addBar.selectList("Work", false);
    addBar.setDraft("Call Ann");
    addBar.commit();
    EXPECT_EQ(store.defaultListTitle(), "Work");
    const QVariantList chips = addBar.listChips();
    ASSERT_EQ(chips.size(), 2);
    EXPECT_EQ(chips[0].toMap().value("label").toString(), "Work");
    EXPECT_TRUE(chips[0].toMap().value("selected").toBool());
    EXPECT_EQ(chips[1].toMap().value("label").toString(), "Reminders");
    EXPECT_FALSE(chips[1].toMap().value("selected").toBool());

    // Only an add picks: a list chosen and left unused changes nothing.
    addBar.selectList("Reminders", false);
    EXPECT_EQ(store.defaultListTitle(), "Work");

    TasksSegmentState next{&store, scheduler, scheduler, QTimeZone::utc(), QLocale("en_US")};
    TasksAddBarState &bar = *next.addBar();
    EXPECT_EQ(bar.addList(), std::nullopt);
    EXPECT_EQ(bar.detailsSummary(), "Work");
    bar.setDraft("Pay rent");
    bar.commit();
    ASSERT_EQ(source.items.size(), 2);
    EXPECT_EQ(source.items[1].listId, "work");
}

// Picking is the task's, not the click's: the list becomes the default once the task is in it.
TEST_F(TasksAddBarStateTest, AListPickedBecomesTheDefaultOnceItsTaskLanded)
{
    source.holdAdds = true;
    addBar.selectList("Work", false);
    addBar.setDraft("Call Ann");
    addBar.commit();
    EXPECT_EQ(store.defaultListTitle(), "Reminders") << "handed over, not landed";
    std::exchange(source.heldAdds, {}).first()(false);
    EXPECT_EQ(store.defaultListTitle(), "Reminders");
    EXPECT_FALSE(defaults.contains(RemindersStore::defaultListKey));

    ASSERT_EQ(addBar.draft(), "Call Ann"); // taken back, for Work still
    addBar.commit();
    std::exchange(source.heldAdds, {}).first()(true);
    EXPECT_EQ(store.defaultListTitle(), "Work");
    EXPECT_EQ(defaults.stringValue(RemindersStore::defaultListKey), QString("work"));
}

// The default list away (its folder not mounted yet): the bar names it still, and a task for it
// stays in the bar, flashing, rather than going to another list; once it is back, tasks go to it.
TEST_F(TasksAddBarStateTest, ATaskForAnUnseenDefaultStaysInTheBar)
{
    store.chooseDefaultList("Work");
    const QList<ReminderList> all = source.lists;
    source.lists.removeIf([](const ReminderList &l) { return l.id == "work"; });
    store.refresh();
    const QVariantList chips = addBar.listChips();
    ASSERT_EQ(chips.size(), 2);
    const QVariantMap first = chips[0].toMap();
    EXPECT_EQ(first.value("label").toString(), "Work");
    EXPECT_TRUE(first.value("selected").toBool());
    EXPECT_FALSE(first.value("deletable").toBool());
    EXPECT_TRUE(first.value("toolTip").toString().contains("not found now"));
    EXPECT_EQ(chips[1].toMap().value("label").toString(), "Reminders");
    EXPECT_EQ(addBar.detailsSummary(), "Work");

    addBar.setDraft("Call Ann");
    addBar.commit();
    EXPECT_TRUE(addBar.addFailed());
    EXPECT_EQ(addBar.draft(), "Call Ann");
    EXPECT_TRUE(source.items.isEmpty());

    source.lists = all;
    store.refresh();
    addBar.commit();
    ASSERT_EQ(source.items.size(), 1);
    EXPECT_EQ(source.items[0].listId, "work");
    EXPECT_EQ(addBar.draft(), "");
}

TEST_F(TasksAddBarStateTest, SummaryNamesTheListAndTheDueChoice)
{
    EXPECT_EQ(addBar.detailsSummary(), "Reminders");
    addBar.chooseDue(DueChoice::Tomorrow);
    EXPECT_EQ(addBar.detailsSummary(), QString::fromUtf8("Reminders \u00B7 Tomorrow"));
    addBar.selectList("Work", false);
    addBar.chooseDue(DueChoice::NextWeek);
    EXPECT_EQ(addBar.detailsSummary(), QString::fromUtf8("Work \u00B7 Next week"));

    // The custom page starts on tomorrow 09:00, then on the set date; closing keeps the choice.
    addBar.toggleDetails();
    addBar.chooseDue(DueChoice::Custom);
    EXPECT_EQ(cards.card(), TasksCardState::Card::CustomDue);
    EXPECT_EQ(addBar.addDueChoice(), DueChoice::NextWeek);
    EXPECT_EQ(cards.customDueDraft(), QDateTime(QDate(2026, 6, 11), QTime(9, 0), QTimeZone::utc()));
    cards.setCustomDueDraft(QDateTime(QDate(2026, 6, 20), QTime(14, 30), QTimeZone::utc()));
    cards.setCustomDue();
    EXPECT_EQ(cards.card(), TasksCardState::Card::Rows);
    EXPECT_EQ(addBar.detailsSummary(), QString::fromUtf8("Work \u00B7 Jun 20, 2:30\u202fPM"));
    addBar.chooseDue(DueChoice::Today);
    cards.openCustomDue();
    EXPECT_EQ(cards.customDueDraft(), QDateTime(QDate(2026, 6, 20), QTime(14, 30), QTimeZone::utc()));
    cards.setCustomDueDraft(QDateTime(QDate(2026, 7, 1), QTime(8, 0), QTimeZone::utc()));
    cards.closeCustomDue();
    EXPECT_EQ(addBar.addDueChoice(), DueChoice::Today);
    EXPECT_EQ(*addBar.customDue(), QDateTime(QDate(2026, 6, 20), QTime(14, 30), QTimeZone::utc()));
}

TEST_F(TasksAddBarStateTest, ListColoursAndChips)
{
    EXPECT_EQ(addBar.listColor(std::nullopt), DS::textTertiary());
    EXPECT_EQ(addBar.listColor(QString("Work")), noteAccent("Work")); // nothing of it shown yet
    source.addItem("work/a.ics", "work", "A");
    store.refresh();
    EXPECT_EQ(addBar.listColor(QString("Work")), QColor(0, 255, 0)); // its group's colour

    addBar.selectList("Work", false);
    const QVariantList chips = addBar.listChips();
    ASSERT_EQ(chips.size(), 2);
    EXPECT_EQ(chips[0].toMap().value("label").toString(), "Reminders");
    EXPECT_FALSE(chips[0].toMap().value("selected").toBool());
    EXPECT_EQ(chips[1].toMap().value("title").toString(), "Work");
    EXPECT_TRUE(chips[1].toMap().value("selected").toBool());
    // A selected list that went away: no chip selected, the summary keeps the title.
    source.deleteList("work");
    store.refresh();
    for (const QVariant &chip : addBar.listChips())
        EXPECT_FALSE(chip.toMap().value("selected").toBool());
    EXPECT_EQ(addBar.detailsSummary(), "Work");
}

namespace {
struct ChipLook {
    QString label;
    bool selected;
    bool deletable;
    bool operator==(const ChipLook &) const = default;
    friend std::ostream &operator<<(std::ostream &out, const ChipLook &c)
    {
        return out << c.label.toStdString() << (c.selected ? " selected" : "") << (c.deletable ? " deletable" : "");
    }
};

std::vector<ChipLook> chipsOf(const TasksAddBarState &bar)
{
    std::vector<ChipLook> out;
    for (const QVariant &chip : bar.listChips()) {
        const QVariantMap m = chip.toMap();
        out.push_back({m.value("label").toString(), m.value("selected").toBool(), m.value("deletable").toBool()});
    }
    return out;
}
}

// One list, one chip: the chip for "no list chosen" is the default list under its own name, or,
// before there is any list, the name the first add gives the list it makes.
TEST(TasksAddBarChips, OneListShowsAsOneChip)
{
    const struct {
        const char *name;
        QStringList lists; // the source's lists before the first add
        std::vector<ChipLook> before;
        std::vector<ChipLook> after;
        const char *addedTo;
    } cases[] = {
        {"no list yet", {}, {{"Reminders", true, false}}, {{"Reminders", true, true}}, "Reminders"},
        {"a reminders list among others",
         {"Work", "reminders"},
         {{"reminders", true, true}, {"Work", false, true}},
         {{"reminders", true, true}, {"Work", false, true}},
         "reminders"},
        {"other lists only",
         {"Work", "Home"},
         {{"Work", true, true}, {"Home", false, true}},
         {{"Work", true, true}, {"Home", false, true}},
         "Work"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        UserDefaults defaults{dir.filePath("defaults.json")};
        ManualScheduler scheduler;
        FakeReminderSource source;
        for (const QString &title : c.lists)
            source.addList(title.toLower(), title);
        RemindersStore store{source, defaults, scheduler};
        store.start();
        TasksAddBarState bar{scheduler, scheduler, QTimeZone::utc(), QLocale("en_US")};
        bar.setStore(&store);
        EXPECT_EQ(chipsOf(bar), c.before);

        bar.setDraft("Buy milk");
        bar.commit();
        ASSERT_EQ(source.items.size(), 1);
        const auto list = std::find_if(source.lists.cbegin(), source.lists.cend(),
                                       [&](const ReminderList &l) { return l.id == source.items[0].listId; });
        ASSERT_NE(list, source.lists.cend());
        EXPECT_EQ(list->title, c.addedTo);
        EXPECT_EQ(source.lists.size(), std::max<qsizetype>(c.lists.size(), 1)) << "no second list made";
        EXPECT_EQ(chipsOf(bar), c.after);
        EXPECT_EQ(bar.detailsSummary(), c.addedTo);
    }
}
