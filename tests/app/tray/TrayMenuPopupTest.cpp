#include "design/PopupMenuRows.h"
#include "TrayFixture.h"
#include "TrayMenuPopup.h"

#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>

namespace {
std::vector<PopupMenuRows::Row> sampleRows()
{
    const auto item = [](int id, const char *text) {
        return PopupMenuRows::Row{id, QString::fromLatin1(text), false, false, false};
    };
    const auto separator = [](int id) { return PopupMenuRows::Row{id, {}, true, false, false}; };
    return {item(1, "One"), separator(2), item(3, "Three"), separator(4), separator(5), item(6, "Six")};
}

class TrayPopup : public TrayFixture {
protected:
    void key(int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(tray->popup().window(), &press);
    }
    // The X tray's right click; the menu shows at once.
    void openMenu()
    {
        Q_EMIT xTray->menuRequested(QPointF(100, 100));
        ASSERT_TRUE(tray->popup().isShown());
    }
    // Queued closes and choices run.
    void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
};
}

TEST(PopupMenuRows, KeysWalkTheItemsRoundTheEndsAndChooseOnce)
{
    PopupMenuRows rows(sampleRows());
    QList<int> walk;
    for (int i = 0; i < 4; ++i) {
        rows.moveDown();
        walk << rows.current();
    }
    EXPECT_EQ(walk, (QList<int>{0, 2, 5, 0})) << "separators passed over, round the end";
    rows.setCurrent(-1);
    rows.moveUp();
    EXPECT_EQ(rows.current(), 5) << "up from no row starts at the bottom";
    rows.moveUp();
    EXPECT_EQ(rows.current(), 2);
    rows.setCurrent(3);
    EXPECT_EQ(rows.current(), -1) << "a separator is never current";

    QSignalSpy chosen(&rows, &PopupMenuRows::chosen);
    QSignalSpy dismissed(&rows, &PopupMenuRows::dismissed);
    rows.choose(1);
    rows.chooseCurrent();
    EXPECT_EQ(chosen.count(), 0) << "a separator, or no row, chooses nothing";
    rows.choose(2);
    rows.choose(0);
    rows.dismiss();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.first().first().toInt(), 3);
    EXPECT_EQ(dismissed.count(), 0) << "done once";
}

TEST(TrayMenuPopupPlacement, BelowRightOfThePointerElseTurnedIntoTheScreen)
{
    const QRect screen(0, 0, 1920, 1080);
    const QSize menu(200, 150);
    struct Case {
        QPointF pointer;
        QPoint expected;
    };
    const Case cases[] = {
        {{100, 20}, {100, 20}}, // a tray at the top
        {{1900, 20}, {1700, 20}}, // at the top right: to the left
        {{1900, 1070}, {1700, 920}}, // a bottom panel's right end: above and to the left
        {{50, 1075}, {50, 925}}, // a bottom panel's left end
        {{-30, 500}, {0, 500}}, // never past the left edge
    };
    for (const Case &c : cases)
        EXPECT_EQ(TrayMenuPopup::placement(c.pointer, menu, screen), c.expected)
            << c.pointer.x() << "," << c.pointer.y();
    // A second screen to the right.
    EXPECT_EQ(TrayMenuPopup::placement({3830, 10}, menu, QRect(1920, 0, 1920, 1080)), QPoint(3630, 10));
}

// No key hint shows: nothing would take a combination while the menu, or the panel, has the keys.
TEST_F(TrayPopup, ShowsTheMenusItemsWithCheckMarkAndNoKeyHintsAndHoldsThePanelWhileOpen)
{
    tray->menu().trigger(tray->launchAtLoginItem()); // the autostart entry now exists
    tray->menu().trigger(item(QStringLiteral("Open Halyn"))->id);
    ASSERT_TRUE(vm().isOpen());
    QFile::remove(entry); // and went again, unseen, before the menu opens
    openMenu();
    PopupMenuRows *rows = tray->popup().rows();
    QStringList shown;
    for (const QVariant &row : rows->rows()) {
        const QVariantMap r = row.toMap();
        shown << (r.value(QStringLiteral("separator")).toBool()
                      ? QStringLiteral("—")
                      : r.value(QStringLiteral("text")).toString()
                            + (r.value(QStringLiteral("checked")).toBool() ? QStringLiteral(" ✓") : QString()));
    }
    EXPECT_EQ(shown, (QStringList{"Open Halyn", "Settings…", "—", "Launch at Login", "—", "Quit Halyn"}));
    EXPECT_TRUE(tray->menu().isOpen());
    // The view draws one row per item.
    QQuickItem *root = tray->popup().window()->rootObject();
    ASSERT_NE(root, nullptr);
    QStringList drawn;
    QStringList texts;
    const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        if (item->objectName().startsWith(QLatin1String("trayMenuRow")))
            drawn << item->objectName();
        if (item->isVisible() && !item->property("text").toString().isEmpty())
            texts << item->property("text").toString();
        for (QQuickItem *child : item->childItems())
            walk(child);
    };
    walk(root);
    EXPECT_EQ(drawn, (QStringList{"trayMenuRow1", "trayMenuRow2", "trayMenuRow4", "trayMenuRow6"}));
    EXPECT_EQ(texts, (QStringList{"Open Halyn", "Settings…", "Launch at Login", "Quit Halyn"})) << "only the labels";
    EXPECT_GE(tray->popup().window()->width(), 180);

    services.scheduler.advance(30);
    EXPECT_TRUE(vm().isOpen()) << "held open while the menu shows";
    key(Qt::Key_Escape);
    settle();
    EXPECT_FALSE(tray->popup().isShown());
    EXPECT_EQ(tray->popup().window(), nullptr) << "nothing of it stays";
    EXPECT_FALSE(tray->menu().isOpen());
    services.scheduler.advance(0.32);
    EXPECT_FALSE(vm().isOpen());
}

TEST_F(TrayPopup, KeysAndClicksChooseOrDismiss)
{
    // Down, down, Enter: "Settings…".
    openMenu();
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    settle();
    EXPECT_FALSE(tray->popup().isShown());
    EXPECT_TRUE(vm().isOpen());
    EXPECT_EQ(vm().tab(), NotchTab::Settings);

    // A click outside closes it and runs nothing.
    openMenu();
    QQuickView *window = tray->popup().window();
    QMouseEvent outside(QEvent::MouseButtonPress, QPointF(-5, -5), window->mapToGlobal(QPointF(-5, -5)), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &outside);
    settle();
    EXPECT_FALSE(tray->popup().isShown());
    EXPECT_FALSE(tray->menu().isOpen());

    // Up from nothing is the last item: Quit.
    openMenu();
    QSignalSpy quit(delegate.get(), &AppDelegate::terminateRequested);
    key(Qt::Key_Up);
    key(Qt::Key_Enter);
    settle();
    EXPECT_EQ(quit.count(), 1);

    // The X tray's left click is the panel.
    delegate->togglePanel();
    const bool wasOpen = vm().isOpen();
    Q_EMIT xTray->activated();
    EXPECT_NE(vm().isOpen(), wasOpen);
}
