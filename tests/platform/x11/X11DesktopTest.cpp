// Runs under tests/testsupport/with-xvfb.sh --wm: the desktop layer against a real X server and
// window manager, with a second connection acting as another application.
#include "X11DesktopWatcher.h"
#include "X11GlobalPointer.h"
#include "X11PanelWindowSystem.h"
#include "X11WindowList.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <gtest/gtest.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace {
// Another X client: opens windows and moves the pointer through XTest like a mouse.
class OtherClient {
public:
    OtherClient()
    {
        c = xcb_connect(nullptr, nullptr);
        screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    }
    ~OtherClient() { xcb_disconnect(c); }
    // One for the whole run: a client that connects right after another one closed gets its
    // window ids again, and openbox may then take a new window for the old one.
    static OtherClient &shared()
    {
        static OtherClient client;
        return client;
    }

    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *r =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : 0;
        free(r);
        return a;
    }
    xcb_window_t openWindow(int x, int y, int w, int h, const char *type = nullptr)
    {
        const xcb_window_t id = xcb_generate_id(c);
        const uint32_t values[] = {screen->white_pixel};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, id, screen->root, int16_t(x), int16_t(y), uint16_t(w), uint16_t(h),
                          0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
        if (type) {
            const xcb_atom_t t = atom(type);
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &t);
        }
        xcb_map_window(c, id);
        xcb_flush(c);
        return id;
    }
    // Placed exactly where asked and never seen by the window manager, so a click on it never
    // reaches the manager's desktop bindings (openbox opens its root menu on a right click).
    xcb_window_t openUnmanagedWindow(int x, int y, int w, int h)
    {
        const xcb_window_t id = xcb_generate_id(c);
        const uint32_t values[] = {screen->white_pixel, 1};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, id, screen->root, int16_t(x), int16_t(y), uint16_t(w), uint16_t(h),
                          0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(c, id);
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); // mapped once this returns
        return id;
    }
    void fullscreen(xcb_window_t id)
    {
        xcb_client_message_event_t e = {};
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = id;
        e.type = atom("_NET_WM_STATE");
        e.data.data32[0] = 1;
        e.data.data32[1] = atom("_NET_WM_STATE_FULLSCREEN");
        e.data.data32[3] = 1;
        xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&e));
        xcb_flush(c);
    }
    void warp(int x, int y)
    {
        xcb_warp_pointer(c, XCB_NONE, screen->root, 0, 0, 0, 0, int16_t(x), int16_t(y));
        xcb_flush(c);
    }
    // Relative device motion: what a mouse produces, and what raw events report.
    void nudge(int dx, int dy)
    {
        xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 1, XCB_CURRENT_TIME, XCB_NONE, int16_t(dx), int16_t(dy), 0);
        xcb_flush(c);
    }
    void button(uint8_t number, bool down)
    {
        xcb_test_fake_input(c, down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, number, XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                            0);
        xcb_flush(c);
    }

    xcb_connection_t *c;
    xcb_screen_t *screen;
};

bool listed(const QList<OnScreenWindow> &windows, const QSizeF &size, bool ordinary)
{
    for (const OnScreenWindow &w : windows) {
        if (w.bounds.size() == size && w.ordinary == ordinary)
            return true;
    }
    return false;
}
}

TEST(X11GlobalPointer, ReportsDeviceMotionAndButtonsAnywhere)
{
    X11GlobalPointer pointer;
    ASSERT_TRUE(pointer.isAvailable());
    OtherClient &other = OtherClient::shared();
    QSignalSpy moved(&pointer, &GlobalPointer::moved);
    QSignalSpy pressed(&pointer, &GlobalPointer::pressed);
    QSignalSpy released(&pointer, &GlobalPointer::released);

    const xcb_window_t under = other.openUnmanagedWindow(300, 200, 200, 200);
    other.warp(399, 299);
    other.nudge(1, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pointer.position() == QPointF(400, 300); }, 5000));
    EXPECT_GE(moved.count(), 1);

    other.button(3, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pressed.count() == 1; }, 5000));
    EXPECT_EQ(pressed[0][0].value<Qt::MouseButton>(), Qt::RightButton);
    EXPECT_EQ(pressed[0][1].toPointF(), QPointF(400, 300));
    EXPECT_EQ(pointer.buttons(), Qt::RightButton);
    other.button(3, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return released.count() == 1; }, 5000));
    EXPECT_EQ(pointer.buttons(), Qt::NoButton);
    xcb_destroy_window(other.c, under);
    xcb_flush(other.c);
}

// Clicks as a synthetic click or a touchpad tap makes them: a small move, then press and release
// sent at once. Every one is a press and a release, none waits for the pointer to move again.
TEST(X11GlobalPointer, ClicksSentInOneGoRightAfterAMoveAreEachReportedWhole)
{
    X11GlobalPointer pointer;
    ASSERT_TRUE(pointer.isAvailable());
    OtherClient &other = OtherClient::shared();
    QSignalSpy pressed(&pointer, &GlobalPointer::pressed);
    QSignalSpy released(&pointer, &GlobalPointer::released);
    const xcb_window_t under = other.openUnmanagedWindow(300, 200, 200, 200);
    other.warp(400, 300);
    constexpr int clicks = 40;
    for (int i = 0; i < clicks; ++i) {
        xcb_test_fake_input(other.c, XCB_MOTION_NOTIFY, 1, XCB_CURRENT_TIME, XCB_NONE, int16_t(i % 2 ? -1 : 1), 0, 0);
        xcb_test_fake_input(other.c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(other.c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(other.c);
        ASSERT_TRUE(QTest::qWaitFor([&] { return pressed.count() == i + 1 && released.count() == i + 1; }, 5000))
            << "click " << i << ": " << pressed.count() << " presses, " << released.count() << " releases";
        EXPECT_EQ(pointer.buttons(), Qt::NoButton) << "click " << i;
    }
    xcb_destroy_window(other.c, under);
    xcb_flush(other.c);
}

TEST(X11WindowList, ListsOtherWindowsAndMarksDocksButNeverOurOwn)
{
    X11WindowList list;
    OtherClient &other = OtherClient::shared();
    QWindow ours;
    ours.setGeometry(50, 50, 333, 222);
    ours.show();
    other.openWindow(100, 100, 300, 200);
    other.openWindow(0, 1000, 1920, 40, "_NET_WM_WINDOW_TYPE_DOCK");

    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto windows = list.onScreenWindows();
            return listed(windows, QSizeF(300, 200), true) && listed(windows, QSizeF(1920, 40), false);
        },
        5000));
    EXPECT_FALSE(listed(list.onScreenWindows(), QSizeF(333, 222), true));
}

TEST(X11WindowList, AFullScreenWindowCoversTheScreen)
{
    X11WindowList list;
    X11DesktopWatcher watcher;
    ASSERT_TRUE(watcher.isAvailable());
    QSignalSpy changes(&watcher, &DesktopWatcher::workspaceChanged);
    OtherClient &other = OtherClient::shared();
    const xcb_window_t id = other.openWindow(200, 200, 400, 300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed(list.onScreenWindows(), QSizeF(400, 300), true); }, 5000));
    other.fullscreen(id);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const OnScreenWindow &w : list.onScreenWindows()) {
                if (w.bounds == QRectF(0, 0, 1920, 1080))
                    return true;
            }
            return false;
        },
        5000));
    // Mapping, activating and restacking windows reached the watcher (on its own connection).
    EXPECT_TRUE(QTest::qWaitFor([&] { return changes.count() >= 1; }, 5000));
}

// The closed notch's input: the pill it draws and the screen's top edge across the notch, two
// rectangles the X server must keep as handed in.
TEST(X11PanelWindowSystem, InputRegionIsTheRegionHandedIn)
{
    X11PanelWindowSystem system;
    EXPECT_FALSE(system.isComposited()); // no compositing manager runs here
    QWindow window;
    window.setGeometry(570, 0, 780, 418);
    system.prepare(window);
    window.show();
    system.shown(window);
    const QRegion closed = QRegion(364, 1, 52, 7) + QRect(288, 0, 204, 2);
    system.setInputRegion(window, closed);

    OtherClient &other = OtherClient::shared();
    // Another client sees the region once Qt's connection has sent it.
    const auto inputRegion = [&] {
        QList<QRect> rects;
        xcb_shape_get_rectangles_reply_t *reply = xcb_shape_get_rectangles_reply(
            other.c, xcb_shape_get_rectangles(other.c, xcb_window_t(window.winId()), XCB_SHAPE_SK_INPUT), nullptr);
        if (reply) {
            const xcb_rectangle_t *r = xcb_shape_get_rectangles_rectangles(reply);
            for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply); ++i)
                rects.append(QRect(r[i].x, r[i].y, r[i].width, r[i].height));
        }
        free(reply);
        return rects;
    };
    const auto asRegion = [](const QList<QRect> &rects) {
        QRegion region;
        for (const QRect &r : rects)
            region += r;
        return region;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return asRegion(inputRegion()) == closed; }, 5000))
        << "input region has " << inputRegion().size() << " rectangles";
    // Open: the whole interactive rectangle.
    system.setInputRegion(window, QRegion(52, 0, 676, 316));
    EXPECT_TRUE(QTest::qWaitFor([&] { return inputRegion() == QList<QRect>{QRect(52, 0, 676, 316)}; }, 5000))
        << "input region has " << inputRegion().size() << " rectangles";
    EXPECT_TRUE(window.flags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(window.flags() & Qt::WindowStaysOnTopHint);
}

// Without a compositor the window shows only the drawn region; a notch that draws nothing (the
// hidden style) is an empty shape, not one black pixel in the corner and not the whole window.
TEST(X11PanelWindowSystem, WithoutACompositorOnlyTheDrawnRegionShowsAndNothingDrawnShowsNothing)
{
    X11PanelWindowSystem system;
    ASSERT_FALSE(system.isComposited());
    QWindow window;
    window.setGeometry(570, 0, 780, 418);
    system.prepare(window);
    window.show();
    system.shown(window);

    OtherClient &other = OtherClient::shared();
    const auto boundingRegion = [&] {
        std::optional<QList<QRect>> rects;
        xcb_shape_get_rectangles_reply_t *reply = xcb_shape_get_rectangles_reply(
            other.c, xcb_shape_get_rectangles(other.c, xcb_window_t(window.winId()), XCB_SHAPE_SK_BOUNDING), nullptr);
        if (reply) {
            rects.emplace();
            const xcb_rectangle_t *r = xcb_shape_get_rectangles_rectangles(reply);
            for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply); ++i)
                rects->append(QRect(r[i].x, r[i].y, r[i].width, r[i].height));
        }
        free(reply);
        return rects;
    };
    const auto shaped = [&] {
        bool bounding = false;
        xcb_shape_query_extents_reply_t *reply = xcb_shape_query_extents_reply(
            other.c, xcb_shape_query_extents(other.c, xcb_window_t(window.winId())), nullptr);
        if (reply)
            bounding = reply->bounding_shaped;
        free(reply);
        return bounding;
    };
    system.setDrawnRegion(window, QRegion(292, 0, 196, 32));
    EXPECT_TRUE(QTest::qWaitFor([&] { return boundingRegion() == QList<QRect>{QRect(292, 0, 196, 32)}; }, 5000));
    system.setDrawnRegion(window, QRegion());
    EXPECT_TRUE(QTest::qWaitFor([&] { return boundingRegion() == QList<QRect>{}; }, 5000))
        << "bounding region has " << boundingRegion().value_or(QList<QRect>{}).size() << " rectangles";
    EXPECT_TRUE(shaped()) << "an empty shape, not an unshaped window";
}
