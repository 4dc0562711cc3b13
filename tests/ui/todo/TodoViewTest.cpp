#include "plan/PlanViewHarness.h"
#include "QuickItems.h"
#include "DueAlertMonitor.h"
#include "DueChoice.h"
#include "TasksSegmentState.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QStyleHints>

namespace todoview_tests {

QDateTime at(int hour)
{
    return QDateTime(QDate(2026, 12, 15), QTime(hour, 0), QTimeZone::utc());
}

// The to-do module over three reminders of the default list, due in the order Alpha, Bravo,
// Charlie, and an empty list "Work".
class PlanTasks : public PlanViewHarness {
protected:
    void SetUp() override
    {
        clock.setNow(QDateTime(QDate(2026, 12, 14), QTime(10, 0), QTimeZone::utc()));
        source.addList("inbox", "Reminders", "#5EA0FF");
        source.addList("work", "Work", "#E6B040");
        source.addItem("inbox/a.ics", "inbox", "Alpha", at(9));
        source.addItem("inbox/b.ics", "inbox", "Bravo", at(10));
        source.addItem("inbox/c.ics", "inbox", "Charlie", at(11));
        for (int i = 0; i < extraTasks; ++i)
            source.addItem(QStringLiteral("inbox/x%1.ics").arg(i), "inbox", QStringLiteral("Later %1").arg(i),
                           at(12).addSecs(60 * (i + 1)));
        load("TodoView");
    }
    TasksSegmentState *segment() { return ui.item("tasksSegment")->property("segment").value<TasksSegmentState *>(); }
    QQuickItem *row(const QString &title) { return ui.item("reminderRow:" + title); }
    QQuickItem *inRow(const QString &title, const QString &name) { return ui.item(name, row(title)); }
    QStringList order()
    {
        QStringList titles;
        for (const auto &group : reminders.groups())
            for (const auto &r : group.items)
                titles.append(r.title);
        return titles;
    }
    QStringList sourceTitles()
    {
        QStringList titles;
        for (const auto &i : source.items)
            titles.append(i.title);
        return titles;
    }
    // A left-button drag from the middle of one row to a point, in steps, as a hand moves.
    void drag(QQuickItem *from, QPoint to)
    {
        ASSERT_TRUE(from);
        ASSERT_TRUE(QQuickTest::qWaitForPolish(&view));
        const QPoint start = centre(from);
        QTest::mousePress(&view, Qt::LeftButton, {}, start);
        for (int i = 1; i <= 12; ++i)
            QTest::mouseMove(&view, start + (to - start) * i / 12);
        QTest::mouseRelease(&view, Qt::LeftButton, {}, to);
        ui.settle();
    }
    void scrollTo(const char *end)
    {
        ASSERT_TRUE(QMetaObject::invokeMethod(ui.item("taskList"), end));
        ui.settle();
    }
    // The reminder rows that exist now, in view or kept ready just outside it.
    int rowsMade(QQuickItem *under = nullptr)
    {
        int made = 0;
        for (QQuickItem *child : (under ? under : view.contentItem())->childItems())
            made += (child->isVisible() && child->objectName().startsWith("reminderRow:")) + rowsMade(child);
        return made;
    }
    // Past the double-click interval: the next click is one of its own, not a double click's
    // second.
    void later() { clock.advance(QGuiApplication::styleHints()->mouseDoubleClickInterval() / 1000.0); }
    int extraTasks = 0;
};

// The same over a list much longer than the window.
class LongTodoList : public PlanTasks {
protected:
    LongTodoList() { extraTasks = 60; }
};

using ReminderRow = PlanTasks;
using TodoView = PlanTasks;

TEST_F(ReminderRow, DraggingOneRowOverAnotherPutsItThereAndEveryEndUndims)
{
    ASSERT_EQ(order(), (QStringList{"Alpha", "Bravo", "Charlie"}));
    drag(row("Charlie"), centre(row("Alpha")));
    EXPECT_EQ(order(), (QStringList{"Charlie", "Alpha", "Bravo"}));
    EXPECT_EQ(segment()->taskList()->draggingTaskIdText(), "");
    EXPECT_EQ(row("Charlie")->opacity(), 1.0);

    // Released where no row is: nothing moves, and no row stays dimmed as the dragged one.
    QQuickItem *bravo = row("Bravo");
    drag(bravo, QPoint(centre(bravo).x(), int(view.height()) - 4));
    EXPECT_EQ(order(), (QStringList{"Charlie", "Alpha", "Bravo"}));
    EXPECT_EQ(segment()->taskList()->draggingTaskIdText(), "");
    for (const char *title : {"Alpha", "Bravo", "Charlie"})
        EXPECT_EQ(row(title)->opacity(), 1.0) << title;
}

TEST_F(ReminderRow, CopyPutsTheTitleAloneOnTheClipboardAndShowsItForAWhile)
{
    QGuiApplication::clipboard()->clear();
    ui.click(inRow("Bravo", "copyButton"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Bravo");
    EXPECT_TRUE(row("Bravo")->property("copied").toBool());
    clock.advance(TasksListState::copiedDuration);
    EXPECT_FALSE(row("Bravo")->property("copied").toBool());
}

TEST_F(ReminderRow, TheMenuActsOnTheRowItWasOpenedOn)
{
    QGuiApplication::clipboard()->clear();
    ui.click(row("Bravo"), {}, Qt::RightButton);
    ui.click("copyItem");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Bravo");

    ui.click(row("Charlie"), {}, Qt::RightButton);
    ui.click("moveToTopItem");
    EXPECT_EQ(order(), (QStringList{"Charlie", "Alpha", "Bravo"}));

    ui.click(inRow("Alpha", "checkButton"));
    ui.click(row("Alpha"), {}, Qt::RightButton);
    EXPECT_TRUE(ui.item("copyItem"));
    EXPECT_FALSE(ui.item("moveToTopItem")) << "a completed reminder keeps its place";
}

TEST_F(ReminderRow, HoverExpansionAndCopiedStayWithTheRowWhileItsReminderStays)
{
    QQuickItem *alpha = row("Alpha");
    QQuickItem *bravo = row("Bravo");
    hover(alpha);
    ui.click(inRow("Bravo", "reminderTitle"));
    ui.click(inRow("Charlie", "copyButton"));
    ASSERT_TRUE(alpha->property("hovering").toBool());
    ASSERT_TRUE(bravo->property("expanded").toBool());

    // Another client adds a reminder and ticks one off: the list is read again.
    source.addItem("inbox/d.ics", "inbox", "Delta", at(12));
    source.items[2].completed = true;
    source.items[2].completedAt = clock.now();
    source.announceChange();
    ui.settle();
    ASSERT_TRUE(row("Delta"));
    ASSERT_TRUE(row("Charlie"));
    EXPECT_EQ(row("Alpha"), alpha);
    EXPECT_EQ(row("Bravo"), bravo);
    EXPECT_TRUE(alpha->property("hovering").toBool());
    EXPECT_TRUE(bravo->property("expanded").toBool());
    EXPECT_TRUE(row("Charlie")->property("copied").toBool());
    EXPECT_TRUE(row("Charlie")->property("completed").toBool());
}

// A double click on a row's check circle or trash button acts on that row alone: its second
// click lands on the row that slid into the place and does nothing; a click after the
// double-click interval acts on that row too.
TEST_F(ReminderRow, ADoubleClickActsOnTheClickedRowNotOnTheOneThatSlidIntoItsPlace)
{
    const QPoint check = centre(inRow("Alpha", "checkButton"));
    ui.click(inRow("Alpha", "checkButton"));
    ASSERT_TRUE(source.item("inbox/a.ics")->completed);
    ASSERT_EQ(centre(inRow("Bravo", "checkButton")), check) << "Bravo slid into Alpha's place";
    ui.click(inRow("Bravo", "checkButton"));
    EXPECT_FALSE(source.item("inbox/b.ics")->completed);
    later();
    ui.click(inRow("Bravo", "checkButton"));
    EXPECT_TRUE(source.item("inbox/b.ics")->completed);

    later();
    KeyedListModel *entries = segment()->taskList()->tasks();
    const int place = entries->indexOf("task:inbox/c.ics");
    const QPoint trash = centre(inRow("Charlie", "deleteButton"));
    ui.click(inRow("Charlie", "deleteButton"));
    ASSERT_FALSE(row("Charlie"));
    const QString slid = entries->get(place).value("title").toString();
    ASSERT_EQ(centre(inRow(slid, "deleteButton")), trash) << qPrintable(slid) << " slid into Charlie's place";
    ui.click(inRow(slid, "deleteButton"));
    EXPECT_TRUE(row(slid));
    EXPECT_EQ(reminders.trashCount(), 1);
}

// The add failed after the panel closed: the view that took it is gone, and the bar the panel
// shows next holds the task again, flashing.
TEST_F(TodoView, AnAddThatFailedAfterThePanelClosedIsInTheBarWhenItOpens)
{
    source.holdAdds = true;
    ui.click("taskField");
    type("Buy milk");
    key(Qt::Key_Return);
    EXPECT_EQ(ui.item("taskField")->property("text").toString(), "");
    setShown(false);
    ASSERT_FALSE(ui.item("taskField"));
    ASSERT_EQ(source.heldAdds.size(), 1);
    std::exchange(source.heldAdds, {}).first()(false);
    setShown(true);
    ASSERT_TRUE(ui.item("taskField"));
    EXPECT_EQ(ui.item("taskField")->property("text").toString(), "Buy milk");
    EXPECT_TRUE(segment()->addBar()->addFailed());
}

TEST_F(TodoView, ReturnAddsTheTypedTaskOnceAndEmptiesTheField)
{
    ui.click("taskField");
    type("Buy bread");
    key(Qt::Key_Return);
    EXPECT_EQ(sourceTitles().count("Buy bread"), 1);
    EXPECT_EQ(ui.item("taskField")->property("text").toString(), "");
    key(Qt::Key_Return);
    key(Qt::Key_Enter);
    EXPECT_EQ(source.items.size(), 4) << "an empty field adds nothing";
    EXPECT_TRUE(row("Buy bread"));
}

TEST_F(TodoView, TickTrashAndRestore)
{
    ui.click(inRow("Alpha", "checkButton"));
    ASSERT_TRUE(source.item("inbox/a.ics"));
    EXPECT_TRUE(source.item("inbox/a.ics")->completed);
    EXPECT_TRUE(row("Alpha")->property("completed").toBool());

    later(); // Bravo took Alpha's place
    ui.click(inRow("Bravo", "deleteButton"));
    // The row goes at once; the item once the trash's record of it is on disk.
    EXPECT_FALSE(row("Bravo"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return !source.item("inbox/b.ics"); }, 5000)) << "the item never went";
    ui.click("trashToggle");
    ui.click(ui.item("restoreButton", ui.item("trashRow:Bravo")));
    EXPECT_EQ(sourceTitles().count("Bravo"), 1);
    EXPECT_TRUE(row("Bravo"));
    EXPECT_EQ(reminders.trashCount(), 0);
}

TEST_F(TodoView, TheLastTaskTrashedCanStillBeRestoredFromTheAllClearState)
{
    for (const char *title : {"Alpha", "Bravo", "Charlie"}) {
        later(); // each takes the place of the one before
        ui.click(inRow(title, "deleteButton"));
    }
    ASSERT_TRUE(ui.item("allClear"));
    ui.click(ui.item("trashToggle", ui.item("allClear")));
    ui.click(ui.item("restoreButton", ui.item("trashRow:Charlie")));
    // Its removal may still be under way: it comes back once its record is on disk unmarked.
    EXPECT_TRUE(QTest::qWaitFor([this] { return row("Charlie") && !ui.item("allClear"); }, 5000));
}

TEST_F(TodoView, ARightClickOnAListChipAsksBeforeDeleting)
{
    ui.click("detailsButton");
    // The default list shows once, under its own name.
    EXPECT_FALSE(ui.item("listChip:Inbox"));
    ASSERT_TRUE(ui.item("listChip:Reminders"));

    ui.click("listChip:Work", {}, Qt::RightButton);
    ui.click("deleteListItem");
    EXPECT_TRUE(source.deletedLists.isEmpty());
    ASSERT_TRUE(ui.item("confirmDelete"));
    ui.click("confirmDelete");
    EXPECT_EQ(source.deletedLists, QStringList{"work"});
    EXPECT_FALSE(ui.item("listChip:Work"));
}

TEST_F(TodoView, ANewListIsCreatedFromItsBarAndChosen)
{
    ui.click("detailsButton");
    ui.click("newListButton");
    ASSERT_TRUE(ui.item("newListBar"));
    clock.advance(TasksNewListState::listFieldFocusDelay);
    ASSERT_TRUE(ui.item("listField")->hasActiveFocus());
    type("Errands");
    key(Qt::Key_Return);
    EXPECT_TRUE(
        std::any_of(source.lists.begin(), source.lists.end(), [](const auto &l) { return l.title == "Errands"; }));
    EXPECT_FALSE(ui.item("newListBar"));
    EXPECT_EQ(segment()->addBar()->addListText(), "Errands");
}

TEST_F(TodoView, AFailedAddFlashesForItsTimeAndKeepsTheText)
{
    source.failAdds = true;
    ui.click("taskField");
    type("Plan the offsite");
    key(Qt::Key_Return);
    EXPECT_TRUE(segment()->addBar()->addFailed());
    EXPECT_EQ(ui.item("taskField")->property("text").toString(), "Plan the offsite");
    clock.advance(TasksAddBarState::addFailureFlash - 0.1);
    EXPECT_TRUE(segment()->addBar()->addFailed());
    clock.advance(0.1);
    EXPECT_FALSE(segment()->addBar()->addFailed());

    source.failAdds = false;
    key(Qt::Key_Return);
    EXPECT_EQ(sourceTitles().count("Plan the offsite"), 1);
}

TEST_F(LongTodoList, OnlyRowsNearTheViewAreMadeAndARowMadeAgainKeepsItsState)
{
    EXPECT_LT(rowsMade(), 40) << "of " << extraTasks + 3;
    ui.click(inRow("Bravo", "reminderTitle"));
    ui.click(inRow("Charlie", "copyButton"));
    ASSERT_TRUE(row("Bravo")->property("expanded").toBool());
    key(Qt::Key_Escape);
    EXPECT_EQ(escapesReachingThePanel(), 1) << "the list keeps no key for itself";

    scrollTo("positionViewAtEnd");
    EXPECT_TRUE(row("Later 59"));
    EXPECT_FALSE(row("Bravo")) << "the rows far above are gone";
    EXPECT_LT(rowsMade(), 40);

    scrollTo("positionViewAtBeginning");
    ASSERT_TRUE(row("Bravo"));
    EXPECT_TRUE(row("Bravo")->property("expanded").toBool());
    EXPECT_FALSE(row("Alpha")->property("expanded").toBool());
    EXPECT_TRUE(row("Charlie")->property("copied").toBool());
    clock.advance(TasksListState::copiedDuration);
    EXPECT_FALSE(row("Charlie")->property("copied").toBool());
}

// A task without a due date sorts below the sixty dated ones: once added it is scrolled into
// view, so Return visibly did something.
TEST_F(LongTodoList, ATaskAddedBelowTheRowsInViewIsScrolledIntoView)
{
    const auto inView = [&](const QString &title) {
        QQuickItem *list = ui.item("taskList");
        QQuickItem *added = row(title);
        if (!list || !added)
            return false;
        const QRectF shown = added->mapRectToItem(list, QRectF(0, 0, added->width(), added->height()));
        return shown.top() >= 0 && shown.bottom() <= list->height();
    };
    ASSERT_TRUE(inView("Alpha"));
    ui.click("taskField");
    type("Buy bread");
    key(Qt::Key_Return);
    ASSERT_EQ(sourceTitles().count("Buy bread"), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return inView("Buy bread"); }));
    EXPECT_FALSE(inView("Alpha")) << "the list did scroll";
}

TEST_F(LongTodoList, DragsReorderInAListThatScrollsAndEndWhenTheDraggedRowScrollsAway)
{
    drag(row("Charlie"), centre(row("Alpha")));
    EXPECT_EQ(order().mid(0, 3), (QStringList{"Charlie", "Alpha", "Bravo"})) << "the drag moved the row, not the list";
    EXPECT_EQ(segment()->taskList()->draggingTaskIdText(), "");

    // The wheel takes the list far down while a row is held.
    const QPoint start = centre(row("Bravo"));
    QTest::mousePress(&view, Qt::LeftButton, {}, start);
    for (int i = 1; i <= 4; ++i)
        QTest::mouseMove(&view, start + QPoint(0, 3 * i));
    ASSERT_EQ(segment()->taskList()->draggingTaskIdText(), "inbox/b.ics");
    scrollTo("positionViewAtEnd");
    ASSERT_FALSE(row("Bravo"));
    EXPECT_EQ(segment()->taskList()->draggingTaskIdText(), "") << "no release can reach the row that was dragged";
    QTest::mouseRelease(&view, Qt::LeftButton, {}, start + QPoint(0, 12));
    ui.settle();

    scrollTo("positionViewAtBeginning");
    EXPECT_EQ(order().mid(0, 3), (QStringList{"Charlie", "Alpha", "Bravo"}));
    EXPECT_EQ(row("Bravo")->opacity(), 1.0);
    drag(row("Bravo"), centre(row("Charlie")));
    EXPECT_EQ(order().mid(0, 3), (QStringList{"Bravo", "Charlie", "Alpha"})) << "the next drag works";
}

}

namespace todoview_tests {
// The open tick circle's stroke is as strong at its bottom as at its top.
TEST_F(ReminderRow, TheOpenTickCircleHasAnEvenStroke)
{
    QQuickItem *circle = inRow("Bravo", "checkCircle");
    ASSERT_TRUE(circle);
    view.setColor(Qt::black); // the panel's body behind the clear circle
    ui.settle();
    const QImage shot = view.grabWindow();
    const QPointF topLeft = circle->mapToScene(QPointF(0, 0));
    const qreal ratio = shot.devicePixelRatio();
    const auto lightness = [&](qreal x, qreal y) {
        return qGray(shot.pixel(int((topLeft.x() + x) * ratio), int((topLeft.y() + y) * ratio)));
    };
    const double w = circle->width(), h = circle->height();
    const int top = lightness(w / 2, 0.8), bottom = lightness(w / 2, h - 0.8);
    const int inside = lightness(w / 2, h / 2);
    EXPECT_GT(top, inside + 20) << "no stroke at the top";
    EXPECT_NEAR(bottom, top, 12) << "the stroke fades towards the bottom";
}
}

namespace todoview_tests {
// The custom due picker starts at the state's today, not the machine's.
TEST_F(TodoView, TheCustomDuePickerCountsFromTheInjectedToday)
{
    segment()->addBar()->toggleDetails();
    segment()->cards()->openCustomDue();
    ui.settle();
    QQuickItem *today = ui.item("day14");
    QQuickItem *yesterday = ui.item("day13");
    ASSERT_TRUE(today && yesterday);
    EXPECT_FALSE(today->property("disabled").toBool()) << "today greyed out as past";
    EXPECT_TRUE(yesterday->property("disabled").toBool());
}
}

namespace todoview_tests {
// In a module as short as the open panel's (below the tab bar), the custom due page stays
// inside it whole; in a shorter one it is cut and scrolls to its end. Closing it (its month
// grid going) logs nothing.
TEST_F(TodoView, TheCustomDuePageStaysInsideAShortModuleAndClosesQuietly)
{
    const auto whole = [](QQuickItem *i) { return i->mapRectToScene(QRectF(0, 0, i->width(), i->height())); };
    host()->setHeight(220);
    ui.click("detailsButton");
    segment()->cards()->openCustomDue();
    ui.settle();
    QQuickItem *card = ui.item("detailsCard");
    ASSERT_TRUE(card);
    EXPECT_TRUE(QRectF(0, 0, host()->width(), 220).contains(whole(card)));
    EXPECT_EQ(shownRect(card), whole(card));

    host()->setHeight(180);
    ui.settle();
    const QRectF module(0, 0, host()->width(), 180);
    EXPECT_TRUE(module.contains(shownRect(card)));
    EXPECT_LT(shownRect(card).bottom(), whole(card).bottom());
    QQuickItem *scroller = ui.item("cardScroller");
    ASSERT_TRUE(scroller);
    scroller->setProperty("contentY", scroller->property("contentHeight").toDouble() - scroller->height());
    ui.settle();
    EXPECT_EQ(shownRect(card).bottom(), whole(card).bottom());
    EXPECT_LE(whole(card).bottom(), module.bottom());
    QQuickItem *last = ui.item("day31");
    ASSERT_TRUE(last);
    EXPECT_EQ(shownRect(last), whole(last));

    // Its close button is at the top, scrolled away: back up to it, as a user would.
    scroller->setProperty("contentY", 0);
    ui.click("monthGridClose");
    EXPECT_FALSE(ui.item("day31"));
}

// Escape closes what lies over the list, one thing at a time, and the panel only after: the
// list menu over the details card, then the card (from the custom due page, back to the chips
// first); only then does an Escape reach the panel. The typing field keeps its text throughout.
TEST_F(TodoView, EscapeClosesTheMenuThenTheDetailsCardBeforeThePanel)
{
    ui.click("taskField");
    type("Call Ann");
    ui.click("detailsButton");
    ASSERT_TRUE(ui.item("detailsCard"));
    ui.click("listChip:Work", {}, Qt::RightButton);
    ASSERT_TRUE(ui.item("deleteListItem"));

    key(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ui.item("deleteListItem"); }, 5000));
    EXPECT_TRUE(ui.item("detailsCard")) << "the menu closes alone";
    EXPECT_EQ(escapesReachingThePanel(), 0);

    segment()->cards()->openCustomDue();
    ui.settle();
    key(Qt::Key_Escape);
    EXPECT_TRUE(ui.item("listChip:Work")) << "back to the chips";
    key(Qt::Key_Escape);
    EXPECT_FALSE(ui.item("detailsCard"));
    EXPECT_EQ(escapesReachingThePanel(), 0);

    // As the panel's window has it: what no item takes closes the panel.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    escape.ignore();
    QCoreApplication::sendEvent(&view, &escape);
    EXPECT_TRUE(escapesReachingThePanel() == 1 || !escape.isAccepted()) << "the next one reaches the panel";
    EXPECT_EQ(segment()->addBar()->draft(), "Call Ann");
}
}

namespace todoview_tests {
// In a module as short as the open panel's, the custom due page (opened from the due chip's
// "Pick…") takes the room below the add bar; once it closes, by its ✕ or by Set and then Add,
// the task list is there again, its rows in view, without leaving the tab.
TEST_F(TodoView, TheTaskListComesBackWhenTheCustomDuePageCloses)
{
    host()->setHeight(220);
    ui.settle();
    const auto rowsShown = [&] {
        QQuickItem *alpha = row("Alpha");
        return alpha && !shownRect(alpha).isEmpty() && row("Bravo") && !shownRect(row("Bravo")).isEmpty();
    };
    ASSERT_TRUE(rowsShown());
    const QString pick = QStringLiteral("dueChip:%1").arg(int(DueChoice::Custom));

    ui.click("detailsButton");
    ui.click(pick);
    ASSERT_TRUE(ui.item("monthGridClose"));
    ui.click("monthGridClose");
    ASSERT_FALSE(ui.item("monthGridClose"));
    EXPECT_TRUE(QTest::qWaitFor(rowsShown, 2000)) << "after the page's close button";

    ui.click("taskField");
    type("Water plants");
    ui.click(pick);
    ASSERT_TRUE(ui.item("setDueButton"));
    ui.click("setDueButton");
    key(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sourceTitles().contains("Water plants"); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor(rowsShown, 2000)) << "after Set and Add";
    EXPECT_TRUE(QTest::qWaitFor([&] { return row("Water plants") != nullptr; }, 2000));
}
}

namespace todoview_tests {
// The task-due wing is as wide as its title needs, between the notices' usual width and its
// widest: a short title shows whole, only a long one is cut.
TEST(DueAlertWing, ShortTitlesShowWholeAndOnlyLongOnesAreCut)
{
    const struct {
        QString title;
        bool cut;
    } cases[] = {{"Tea", false},
                 {"Drink water", false},
                 {"Call the plumber", false},
                 {"Stand-up with the design team about the launch", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        const double wing = DueAlertMonitor::wingWidthFor(c.title);
        EXPECT_GE(wing, DueAlertMonitor::narrowestWing);
        EXPECT_LE(wing, DueAlertMonitor::widestWing);
        QuickViewHarness ui;
        ASSERT_TRUE(ui.loadHost(QStringLiteral("DueAlertTrailing { objectName: \"title\"; title: \"%1\"; room: %2 }")
                                    .arg(c.title)
                                    .arg(wing - DueAlertMonitor::titleMargins)
                                    .toUtf8()));
        QQuickItem *title = ui.item("title");
        ASSERT_TRUE(title);
        EXPECT_EQ(title->property("truncated").toBool(), c.cut);
    }
    EXPECT_EQ(DueAlertMonitor::wingWidthFor("Tea"), DueAlertMonitor::narrowestWing);
    // A title of a megabyte (a task file's own) is laid out only as far as a wing can show.
    EXPECT_EQ(DueAlertMonitor::wingWidthFor(QString(1 << 20, QLatin1Char('m'))), DueAlertMonitor::widestWing);
}
}
