// Runs under tests/testsupport/with-xvfb.sh: a shelf tile and the "Grab all" pill dragged out by
// a real X pointer. On X11 the drag out runs to its end in a nested event loop inside the write
// that starts it, and the button comes up inside that loop; an offscreen drag ends at once, before
// any release, so only a real server shows what the views do with a drag that ends there. The
// shared test main fails the test on any warning the drag leaves behind.
#include "shelf/ShelfDragHost.h"

#include <QQuickItem>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The pointer of another client on the same server, as a hand moves it.
class XPointer {
public:
    XPointer() : m_connection(xcb_connect(nullptr, nullptr))
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~XPointer() { xcb_disconnect(m_connection); }
    XPointer(const XPointer &) = delete;
    XPointer &operator=(const XPointer &) = delete;

    void moveTo(QPoint at) { fake(XCB_MOTION_NOTIFY, 0, at); }
    void button(bool down) { fake(down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, XCB_BUTTON_INDEX_1, {}); }
    // The server has taken every request sent so far.
    void sync() { std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }
    // No other client holds the pointer, as the server tells it: it lets this one grab it (let
    // go at once, before any input this sends next). A drag's grab outlives Drag.active until
    // the drag's window leaves the server, and a press meanwhile goes to that window.
    bool ungrabbed()
    {
        xcb_grab_pointer_reply_t *reply =
            xcb_grab_pointer_reply(m_connection,
                                   xcb_grab_pointer(m_connection, 0, m_root, XCB_NONE, XCB_GRAB_MODE_ASYNC,
                                                    XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
                                   nullptr);
        const bool taken = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(reply);
        if (taken)
            xcb_ungrab_pointer(m_connection, XCB_CURRENT_TIME);
        return taken;
    }

private:
    void fake(uint8_t type, uint8_t detail, QPoint at)
    {
        xcb_test_fake_input(m_connection, type, detail, XCB_CURRENT_TIME, m_root, int16_t(at.x()), int16_t(at.y()), 0);
    }
    xcb_connection_t *m_connection;
    xcb_window_t m_root;
};

// The mouse area below `item` that drags an item of its own, and that item's Drag.
struct DragParts {
    QObject *area = nullptr;
    QObject *drag = nullptr;
};
DragParts dragParts(QQuickItem *item)
{
    for (QQuickItem *child : item->childItems()) {
        auto *drag = child->property("drag").value<QObject *>();
        auto *target = drag ? drag->property("target").value<QQuickItem *>() : nullptr;
        if (!target)
            continue;
        for (QObject *attached : target->children())
            if (qstrcmp(attached->metaObject()->className(), "QQuickDragAttached") == 0)
                return {child, attached};
    }
    return {};
}

TEST(ShelfDragOutOnScreen, ReleasingInsideTheDragLeavesNoWarning)
{
    ShelfDragHost host;
    ASSERT_TRUE(host.load(
        R"(DropArea { objectName: "drop"; x: 200; y: 150; width: 200; height: 150; property int drops: 0; onDropped: drops++ })"));
    QuickViewHarness &ui = host.ui;
    ui.settle();
    QQuickItem *drop = ui.item("drop");
    ASSERT_TRUE(drop);
    XPointer pointer;
    int drops = 0;
    for (const char *name : {"tile", "grabAll"}) {
        QQuickItem *item = ui.item(name);
        ASSERT_TRUE(item) << name;
        const DragParts parts = dragParts(item);
        ASSERT_TRUE(parts.area && parts.drag) << name;
        const auto onScreen = [&](QPointF scene) { return ui.view.mapToGlobal(scene.toPoint()); };
        const QPointF start =
            item->mapToScene(QPointF(item->width() / 2, std::min(30.0, item->height() / 2))).toPoint();
        const QPoint end = onScreen(drop->mapToScene(QPointF(drop->width() / 2, drop->height() / 2)));
        // Once the drag has begun, the rest of the way and the release are sent from its own
        // loop: a timer the drag's start sets off fires only there.
        QTimer inDrag;
        inDrag.setSingleShot(true);
        QObject::connect(&inDrag, &QTimer::timeout, [&] {
            if (!parts.drag->property("active").toBool())
                return;
            pointer.moveTo(end - QPoint(10, 10));
            pointer.moveTo(end);
            pointer.button(false);
            pointer.sync();
        });
        const QMetaObject *meta = parts.drag->metaObject();
        ASSERT_TRUE(QObject::connect(parts.drag, meta->method(meta->indexOfSignal("activeChanged()")), &inDrag,
                                     inDrag.metaObject()->method(inDrag.metaObject()->indexOfSlot("start()"))));
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return pointer.ungrabbed(); }, 5000))
                << name << " round " << round << ": the pointer stays grabbed";
            pointer.moveTo(onScreen(start));
            pointer.button(true);
            pointer.sync();
            ASSERT_TRUE(QTest::qWaitFor([&] { return parts.area->property("pressed").toBool(); }, 5000))
                << name << " round " << round;
            ++drops;
            // A step at a time, each seen by the area before the next (Qt folds moves that arrive
            // together into one), until the drag takes over and ends on the drop area: a drop
            // lands only through the drag, so the release came inside it.
            for (int step = 1; step <= 6 && drop->property("drops").toInt() < drops; ++step) {
                const QPointF at = start + QPointF(8 * step, 6 * step);
                pointer.moveTo(onScreen(at));
                pointer.sync();
                const QPointF inArea = qobject_cast<QQuickItem *>(parts.area)->mapFromScene(at);
                ASSERT_TRUE(QTest::qWaitFor(
                    [&] {
                        return drop->property("drops").toInt() == drops
                               || std::abs(parts.area->property("mouseX").toReal() - inArea.x()) < 0.5;
                    },
                    5000))
                    << name << " step " << step;
            }
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return drop->property("drops").toInt() == drops && !parts.area->property("pressed").toBool(); },
                5000))
                << name << " round " << round << ": the drop never landed";
        }
        EXPECT_TRUE(item->isVisible()) << name;
    }
}
}
