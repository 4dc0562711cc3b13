#include "QuickViewHarness.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QTest>
#include <QtQuickTest/quicktest.h>

namespace {
// The shelf's item menu over a shelf view that is shorter than the panel's drawn body, as in the
// open panel; the host counts the Escapes that reach it, on which the panel would close.
const QByteArray host = R"(
FocusScope {
    width: 700; height: 340
    focus: true
    property int escapes: 0
    Keys.onEscapePressed: escapes += 1
    Item {
        objectName: "body"
        x: 20; width: 660; height: 308
        clip: true
        HelpTextArea.topFillet: 11
        HelpTextArea.bottomRadius: 22
        Item {
            x: 60; y: 50; width: 560; height: 200
            ShelfActionsMenu { objectName: "shelfMenu"; anchors.fill: parent }
        }
    }
}
)";

class ShelfActionsMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ui.loadHost(host, QuickViewHarness::Show::Active));
        menu = ui.view.rootObject()->findChild<QQuickItem *>(QStringLiteral("shelfMenu"));
        ASSERT_TRUE(menu);
    }
    // Opens the menu with `count` actions and "Remove from Shelf" last, at (x, y) of the shelf.
    void openWith(int count, qreal x, qreal y)
    {
        QVariantList rows{QVariantMap{{"header", "Open With"}}};
        for (int i = 0; i < count; ++i)
            rows.append(QVariantMap{{"title", QStringLiteral("Action %1").arg(i)}, {"action", "open"}});
        rows.append(QVariantMap{{"divider", true}});
        rows.append(QVariantMap{{"title", "Remove from Shelf"}, {"action", "remove"}});
        menu->setProperty("rows", rows);
        menu->setProperty("requestedX", x);
        menu->setProperty("requestedY", y);
        menu->setProperty("itemId", "item");
        ASSERT_TRUE(QQuickTest::qWaitForPolish(&ui.view));
    }
    QQuickItem *body() const { return ui.view.rootObject()->findChild<QQuickItem *>(QStringLiteral("body")); }
    QQuickItem *named(const QString &name) const { return ui.item(name); }
    QRectF inBody(QQuickItem *item) const
    {
        return item->mapRectToItem(body(), QRectF(0, 0, item->width(), item->height()));
    }
    bool open() const { return menu->property("open").toBool(); }
    int escapes() const { return ui.view.rootObject()->property("escapes").toInt(); }

    QuickViewHarness ui;
    QQuickItem *menu = nullptr;
};

// Inside the drawn body, 6 clear of its sides (inset by the fillets) and bottom.
bool insideBody(const QRectF &r)
{
    return r.left() >= 11 + 6 && r.right() <= 660 - 11 - 6 && r.top() >= 6 && r.bottom() <= 308 - 6;
}
}

// Opened low at the right of the shelf, the menu lies inside the drawn body, and whole: taller
// than the shelf view, it uses the body's room, so its last row shows without scrolling. Only a
// menu taller than the body is cut, and then shows that it scrolls.
TEST_F(ShelfActionsMenuTest, FitsInsideTheDrawnBodyWithItsLastRowInView)
{
    openWith(9, 540, 170);
    QQuickItem *box = named(QStringLiteral("shelfActionsMenu"));
    ASSERT_TRUE(box);
    const QRectF menuRect = inBody(box);
    EXPECT_TRUE(insideBody(menuRect)) << menuRect.x() << "," << menuRect.y() << " " << menuRect.width() << "x"
                                      << menuRect.height();
    EXPECT_GT(menuRect.height(), 200) << "taller than the shelf view";
    QQuickItem *remove = named(QStringLiteral("menuRow:Remove from Shelf"));
    ASSERT_TRUE(remove);
    EXPECT_TRUE(menuRect.contains(inBody(remove))) << "the last row shows";
    QQuickItem *cue = named(QStringLiteral("shelfMenuScrollCue"));
    ASSERT_TRUE(cue);
    EXPECT_FALSE(cue->findChild<QQuickItem *>(QStringLiteral("bar"))->isVisible()) << "nothing to scroll";

    menu->setProperty("itemId", QString());
    openWith(30, 540, 170);
    const QRectF cut = inBody(box);
    EXPECT_TRUE(insideBody(cut));
    EXPECT_DOUBLE_EQ(cut.height(), 308 - 12) << "cut to the body";
    EXPECT_TRUE(cue->findChild<QQuickItem *>(QStringLiteral("bar"))->isVisible()) << "a cue that it scrolls";
}

// Escape closes the menu and goes no further, so the panel stays open; the next one reaches it.
TEST_F(ShelfActionsMenuTest, EscapeClosesTheMenuAndNotThePanel)
{
    openWith(3, 100, 40);
    ASSERT_TRUE(open());
    QTest::keyClick(&ui.view, Qt::Key_Escape);
    EXPECT_FALSE(open());
    EXPECT_EQ(escapes(), 0);
    QTest::keyClick(&ui.view, Qt::Key_Escape);
    EXPECT_EQ(escapes(), 1);
}
