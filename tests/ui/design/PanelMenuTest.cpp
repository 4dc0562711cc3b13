#include "FakeMouseButtons.h"
#include "ManualScheduler.h"
#include "NotchViewModel.h"
#include "QmlRegistration.h"
#include "QuickTeardown.h"
#include "QuickViewHarness.h"
#include "design/PanelMenu.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQuickTest/quicktest.h>

namespace {
// A menu of five rows over an item in a panel's window: a plain row, a checked one, a
// disabled one, a line and a row with a key of the view's own.
class PanelMenuScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerHalynQmlTypes();
        addHalynImportPaths(engine);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Halyn\n"
                          "Item { width: 360; height: 260\n"
                          "  Item { objectName: 'anchor'; x: 20; y: 10; width: 40; height: 20 }\n"
                          "  PanelMenu { objectName: 'menu'\n"
                          "    rows: [{text: 'Copy'},\n"
                          "           {text: 'Pinned', checkable: true, checked: true, objectName: 'pinnedRow'},\n"
                          "           {text: 'Archived', enabled: false},\n"
                          "           {separator: true},\n"
                          "           {text: 'Delete', key: 'delete'}] } }",
                          QUrl());
        root.reset(qobject_cast<QQuickItem *>(component.create()));
        ASSERT_TRUE(root) << component.errorString().toStdString();
        root->setParentItem(window.contentItem());
        window.resize(360, 260);
        vm.showIn(&window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        menu = root->findChild<PanelMenu *>(QStringLiteral("menu"));
        ASSERT_TRUE(menu);
    }
    void TearDown() override
    {
        root.reset();
        releaseQuickContent(window);
    }

    QObject *shown() const { return menu->property("menu").value<QObject *>(); }
    QQuickItem *entry(int index) const
    {
        QQuickItem *item = nullptr;
        QMetaObject::invokeMethod(shown(), "itemAt", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, index));
        return item;
    }
    void popUp()
    {
        menu->popup(root->findChild<QQuickItem *>(QStringLiteral("anchor")), 4, 24);
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isOpened(); }, 5000));
        ASSERT_TRUE(QQuickTest::qWaitForPolish(&window));
    }

    ManualScheduler clock;
    FakeMouseButtons buttons;
    NotchViewModel vm{
        NotchGeometry::probe({QStringLiteral("HDMI-1"), QRectF(0, 0, 1920, 1080), 0, std::nullopt, std::nullopt}),
        clock, buttons};
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
    PanelMenu *menu = nullptr;
};
}

// Nothing of the Controls menu exists before the first popup; then one menu, where it was asked,
// shows the rows with their states, follows them while it shows and holds the panel open.
TEST_F(PanelMenuScene, IsMadeOnFirstPopupWithItsRowsAndHoldsThePanelWhileItShows)
{
    EXPECT_EQ(shown(), nullptr);
    EXPECT_FALSE(menu->isVisible());
    menu->close();
    EXPECT_EQ(shown(), nullptr) << "closing a menu never shown makes nothing";

    QSignalSpy visible(menu, &PanelMenu::visibleChanged);
    popUp();
    QObject *made = shown();
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->inherits("QQuickMenu"));
    EXPECT_TRUE(menu->isVisible());
    EXPECT_GE(visible.count(), 1);
    EXPECT_TRUE(vm.menuOpen());
    auto *anchor = root->findChild<QQuickItem *>(QStringLiteral("anchor"));
    EXPECT_EQ(made->property("parent").value<QQuickItem *>(), anchor);
    EXPECT_EQ(made->property("x").toReal(), 4);
    EXPECT_EQ(made->property("y").toReal(), 24);

    ASSERT_EQ(made->property("count").toInt(), 5);
    EXPECT_EQ(entry(0)->property("text").toString(), QStringLiteral("Copy"));
    EXPECT_FALSE(entry(0)->property("checkable").toBool());
    EXPECT_EQ(entry(1)->objectName(), QStringLiteral("pinnedRow"));
    EXPECT_TRUE(entry(1)->property("checkable").toBool());
    EXPECT_TRUE(entry(1)->property("checked").toBool());
    EXPECT_FALSE(entry(2)->isEnabled());
    EXPECT_TRUE(entry(3)->inherits("QQuickMenuSeparator"));
    EXPECT_EQ(entry(4)->property("text").toString(), QStringLiteral("Delete"));

    // New rows while it shows: the menu shows them at once.
    menu->setRows({QVariantMap{{"text", "Copy"}}, QVariantMap{{"text", "Paste"}, {"checked", true}}});
    ASSERT_EQ(made->property("count").toInt(), 2);
    EXPECT_EQ(entry(1)->property("text").toString(), QStringLiteral("Paste"));
    EXPECT_TRUE(menu->isVisible());

    menu->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }, 5000));
    EXPECT_FALSE(vm.menuOpen());

    menu->popup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isOpened(); }, 5000));
    EXPECT_EQ(shown(), made) << "made once";
    EXPECT_TRUE(vm.menuOpen());
    root.reset();
    EXPECT_FALSE(vm.menuOpen()) << "a menu that goes away while it shows lets the panel go";
}

// A click on a row reports that row (with the view's own keys) and closes the menu; a disabled
// row, a line and Escape report nothing.
TEST_F(PanelMenuScene, AChosenRowIsReportedOnceAndTheMenuCloses)
{
    QSignalSpy picked(menu, &PanelMenu::picked);
    popUp();
    clickItem(entry(4));
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked[0][0].toInt(), 4);
    EXPECT_EQ(picked[0][1].toMap().value("key").toString(), QStringLiteral("delete"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }, 5000));
    EXPECT_FALSE(vm.menuOpen());

    popUp();
    clickItem(entry(2));
    clickItem(entry(3));
    EXPECT_EQ(picked.count(), 1) << "a disabled row and a line choose nothing";
    EXPECT_TRUE(menu->isVisible());
    QTest::keyClick(&window, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }, 5000));
    EXPECT_EQ(picked.count(), 1);
    EXPECT_FALSE(vm.menuOpen());

    // The keys walk the rows as in any menu: the first Down lands on the first row.
    popUp();
    QTest::keyClick(&window, Qt::Key_Down);
    QTest::keyClick(&window, Qt::Key_Return);
    ASSERT_EQ(picked.count(), 2);
    EXPECT_EQ(picked[1][0].toInt(), 0);

    for (int index : {2, 3, -1, 5})
        menu->pick(index);
    EXPECT_EQ(picked.count(), 2) << "no row reported that cannot be chosen";
}

namespace {
// A host standing in for the panel: its drawn body (narrower and shorter than the window, as the
// open panel's is) and an anchor in its bottom right; it counts the Escapes that reach it, on
// which the panel would close.
const QByteArray bodyHost = R"(
FocusScope {
    width: 400; height: 300
    focus: true
    property int escapes: 0
    Keys.onEscapePressed: escapes += 1
    Item {
        objectName: "body"
        x: 20; width: 360; height: 240
        clip: true
        HelpTextArea.topFillet: 11
        HelpTextArea.bottomRadius: 22
        Item {
            objectName: "anchor"
            x: 300; y: 200; width: 40; height: 20
            PanelMenu { objectName: "menu"; rows: [{text: "Copy"}, {text: "Paste"}, {text: "Delete"}] }
        }
    }
}
)";

class PanelMenuInBody : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ui.loadHost(bodyHost, QuickViewHarness::Show::Active));
        menu = ui.view.rootObject()->findChild<PanelMenu *>(QStringLiteral("menu"));
        ASSERT_TRUE(menu);
    }
    void popUp(qreal x, qreal y)
    {
        menu->popup(ui.view.rootObject()->findChild<QQuickItem *>(QStringLiteral("anchor")), x, y);
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isOpened(); }, 5000));
        ASSERT_TRUE(QQuickTest::qWaitForPolish(&ui.view));
    }
    // The shown menu in the body's coordinates.
    QRectF inBody() const
    {
        QObject *shown = menu->menu();
        auto *parent = shown->property("parent").value<QQuickItem *>();
        auto *body = ui.view.rootObject()->findChild<QQuickItem *>(QStringLiteral("body"));
        return parent->mapRectToItem(body,
                                     QRectF(shown->property("x").toReal(), shown->property("y").toReal(),
                                            shown->property("width").toReal(), shown->property("height").toReal()));
    }
    int escapes() const { return ui.view.rootObject()->property("escapes").toInt(); }

    QuickViewHarness ui;
    PanelMenu *menu = nullptr;
};

// Inside the drawn body, 6 clear of its sides (inset by the fillets) and bottom.
bool insideBody(const QRectF &r)
{
    return r.left() >= 11 + 6 && r.right() <= 360 - 11 - 6 && r.top() >= 6 && r.bottom() <= 240 - 6;
}
}

// Asked near the body's right edge and bottom, the menu opens back from the point, inside the
// drawn body though the window has room past it; a menu taller than the body is cut to it and
// shows that its rows scroll.
TEST_F(PanelMenuInBody, OpensInsideTheDrawnBodyAndScrollsWhenTaller)
{
    popUp(30, 10); // (330, 210) of the body
    QRectF at = inBody();
    EXPECT_TRUE(insideBody(at)) << at.x() << "," << at.y() << " " << at.width() << "x" << at.height();
    EXPECT_DOUBLE_EQ(at.right(), 330) << "leftwards from the point";
    EXPECT_DOUBLE_EQ(at.bottom(), 210) << "upwards from the point";
    auto *cue = menu->menu()->findChild<QQuickItem *>(QStringLiteral("menuScrollCue"));
    ASSERT_TRUE(cue);
    EXPECT_FALSE(cue->findChild<QQuickItem *>(QStringLiteral("bar"))->isVisible()) << "all of it shows";
    menu->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }, 5000));

    QVariantList rows;
    for (int i = 0; i < 20; ++i)
        rows.append(QVariantMap{{"text", QStringLiteral("Row %1").arg(i)}});
    menu->setRows(rows);
    popUp(-280, -190); // (20, 10) of the body
    at = inBody();
    EXPECT_TRUE(insideBody(at)) << at.x() << "," << at.y() << " " << at.width() << "x" << at.height();
    EXPECT_DOUBLE_EQ(at.height(), 240 - 12) << "cut to the body";
    EXPECT_TRUE(cue->findChild<QQuickItem *>(QStringLiteral("bar"))->isVisible()) << "a cue that it scrolls";
}

// Escape closes the menu and goes no further, so the panel stays open; the next one reaches it.
TEST_F(PanelMenuInBody, EscapeClosesTheMenuAndNotThePanel)
{
    popUp(4, 4);
    QTest::keyClick(&ui.view, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }, 5000));
    EXPECT_EQ(escapes(), 0);

    // As the panel's window has it: what no item takes closes the panel.
    popUp(4, 4);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    escape.ignore();
    QCoreApplication::sendEvent(&ui.view, &escape);
    EXPECT_TRUE(escape.isAccepted()) << "taken by the menu";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }, 5000));
    QKeyEvent again(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    again.ignore();
    QCoreApplication::sendEvent(&ui.view, &again);
    EXPECT_TRUE(escapes() == 1 || !again.isAccepted()) << "the next one reaches the panel";
}
