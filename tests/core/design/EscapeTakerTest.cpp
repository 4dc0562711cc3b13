#include "design/EscapeTaker.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <memory>

namespace {
// A focused item standing in for the panel's content: it counts the Escapes that reach it.
struct EscapeCounter : QQuickItem {
    int escapes = 0;
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape)
            ++escapes;
        event->ignore();
    }
};

// An Escape as the window gets it; whether anything took it.
bool escapeIn(QWindow &window)
{
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &escape);
    return escape.isAccepted();
}
}

// An active taker has the window's Escape before the focused item; the last made active has it
// first, and one that lets go, or goes away, passes the next Escape on. Other keys and other
// windows are untouched.
TEST(EscapeTaker, TheLastActiveTakesTheWindowsEscapeBeforeTheFocusedItem)
{
    QQuickWindow window;
    EscapeCounter focused;
    focused.setParentItem(window.contentItem());
    focused.forceActiveFocus();
    QQuickItem menuItem(window.contentItem());

    EscapeTaker menu;
    menu.setItem(&menuItem);
    auto picker = std::make_unique<EscapeTaker>();
    picker->setItem(&menuItem);
    QSignalSpy menuEscaped(&menu, &EscapeTaker::escaped);
    QSignalSpy pickerEscaped(picker.get(), &EscapeTaker::escaped);

    escapeIn(window);
    EXPECT_EQ(focused.escapes, 1) << "nothing active: the Escape goes on";

    picker->setActive(true);
    menu.setActive(true);
    EXPECT_TRUE(escapeIn(window));
    EXPECT_EQ(menuEscaped.count(), 1) << "the last made active";
    EXPECT_EQ(pickerEscaped.count(), 0);
    EXPECT_EQ(focused.escapes, 1);

    QKeyEvent other(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &other);
    EXPECT_EQ(menuEscaped.count(), 1) << "only Escape";

    menu.setActive(false);
    EXPECT_TRUE(escapeIn(window));
    EXPECT_EQ(pickerEscaped.count(), 1);

    picker.reset(); // gone while active
    escapeIn(window);
    EXPECT_EQ(focused.escapes, 2);

    // Made active again, it is the last; in another window it takes nothing here.
    menu.setActive(true);
    QQuickWindow elsewhere;
    menuItem.setParentItem(elsewhere.contentItem());
    escapeIn(window);
    EXPECT_EQ(focused.escapes, 3);
    EXPECT_EQ(menuEscaped.count(), 1);
    EXPECT_TRUE(escapeIn(elsewhere));
    EXPECT_EQ(menuEscaped.count(), 2) << "it follows its item's window";
    menuItem.setParentItem(nullptr);
}
