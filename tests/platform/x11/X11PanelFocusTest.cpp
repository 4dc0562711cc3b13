// Runs under tests/testsupport/with-xvfb.sh without a window manager: one comes and goes while
// the test runs, played by a second connection.
#include "X11Connection.h"
#include "X11PanelWindowSystem.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QTest>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace {
// Another program on the display, on a connection of its own: it maps windows, moves the focus
// and reads where it is.
class Client {
public:
    Client() : c(xcb_connect(nullptr, nullptr)), root(xcb_setup_roots_iterator(xcb_get_setup(c)).data->root) {}
    ~Client() { xcb_disconnect(c); }

    uint32_t focus()
    {
        xcb_get_input_focus_reply_t *reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
        const uint32_t window = reply ? reply->focus : XCB_NONE;
        free(reply);
        return window;
    }
    void focusPointerRoot() { focus(XCB_INPUT_FOCUS_POINTER_ROOT); }
    void focus(xcb_window_t window)
    {
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        roundTrip();
    }
    // A mapped (so focusable: no window manager holds the map back) window of its own.
    xcb_window_t mapWindow()
    {
        const xcb_window_t window = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, root, 0, 500, 200, 150, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_map_window(c, window);
        roundTrip();
        return window;
    }
    void destroy(xcb_window_t window)
    {
        xcb_destroy_window(c, window);
        roundTrip();
    }

protected:
    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *r =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(r);
        return a;
    }
    // Done by the server once this returns.
    void roundTrip() { free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

    xcb_connection_t *c;
    xcb_window_t root;
};

// A window manager as far as the focus goes: it says in the root's _NET_SUPPORTED that it takes
// _NET_ACTIVE_WINDOW requests, and counts the ones it gets, doing nothing with them.
class FakeWindowManager : public Client {
public:
    FakeWindowManager()
    {
        // SubstructureNotify is enough to hear requests sent to the root; redirecting would
        // make it the manager of every map request too.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
        roundTrip();
    }

    void start()
    {
        const xcb_atom_t supported[] = {atom("_NET_ACTIVE_WINDOW"), atom("_NET_SUPPORTING_WM_CHECK")};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, 32, 2, supported);
        roundTrip();
    }
    void stop()
    {
        xcb_delete_property(c, root, atom("_NET_SUPPORTED"));
        roundTrip();
    }
    // The _NET_ACTIVE_WINDOW requests for `window` so far.
    int activations(xcb_window_t window)
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
            auto *message = reinterpret_cast<xcb_client_message_event_t *>(event);
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE && message->type == atom("_NET_ACTIVE_WINDOW")
                && message->window == window)
                ++m_activations;
            free(event);
        }
        return m_activations;
    }

private:
    int m_activations = 0;
};

// The open panel's window, shown as halyn shows it.
bool showPanel(X11PanelWindowSystem &system, QWindow &window)
{
    window.setGeometry(570, 0, 780, 418);
    system.prepare(window);
    window.show();
    system.shown(window);
    return QTest::qWaitForWindowExposed(&window);
}

// What the panel's own connection asked of the server is done once this returns.
void syncPanel()
{
    xcb_connection_t *c = X11Connection::connection();
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// Counts the root's _NET_SUPPORTED changes the program has taken in: installed after the panel's
// own filter, it sees each one first, and the panel has handled it once the dispatch returns.
class SupportedChanges : public QAbstractNativeEventFilter {
public:
    SupportedChanges() { QCoreApplication::instance()->installNativeEventFilter(this); }
    ~SupportedChanges() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        auto *event = static_cast<xcb_generic_event_t *>(message);
        auto *notify = reinterpret_cast<xcb_property_notify_event_t *>(event);
        if (type == "xcb_generic_event_t" && (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY
            && notify->window == X11Connection::rootWindow() && notify->atom == X11Connection::atom("_NET_SUPPORTED"))
            ++count;
        return false;
    }
    int count = 0;
};
}

// A press on the open panel asks the server nothing about the window manager while it stays as
// it was; one that starts after halyn is asked to activate the panel, and once it is gone the
// panel takes the focus itself again.
TEST(X11PanelWindowSystem, APressUsesTheWindowManagerThereIsWithoutAskingTheServerEachTime)
{
    FakeWindowManager manager;
    X11PanelWindowSystem system;
    SupportedChanges changes;
    QWindow window;
    ASSERT_TRUE(showPanel(system, window));
    const auto id = xcb_window_t(window.winId());

    // No window manager: the panel sets the focus itself, and asked once.
    system.takeFocus(window, XCB_CURRENT_TIME);
    EXPECT_TRUE(QTest::qWaitFor([&] { return manager.focus() == id; }, 5000));
    manager.focusPointerRoot();
    system.takeFocus(window, XCB_CURRENT_TIME);
    EXPECT_TRUE(QTest::qWaitFor([&] { return manager.focus() == id; }, 5000));
    EXPECT_EQ(system.supportedReads(), 1);

    // One starts: it is asked, and the focus is its to give.
    manager.focusPointerRoot();
    manager.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes.count == 1; }, 5000));
    system.takeFocus(window, XCB_CURRENT_TIME);
    system.takeFocus(window, XCB_CURRENT_TIME);
    EXPECT_TRUE(QTest::qWaitFor([&] { return manager.activations(id) == 2; }, 5000));
    EXPECT_EQ(manager.focus(), uint32_t(XCB_INPUT_FOCUS_POINTER_ROOT));
    EXPECT_EQ(system.supportedReads(), 2);

    // It goes: the panel takes the focus itself again.
    manager.stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes.count == 2; }, 5000));
    system.takeFocus(window, XCB_CURRENT_TIME);
    EXPECT_TRUE(QTest::qWaitFor([&] { return manager.focus() == id; }, 5000));
    EXPECT_EQ(manager.activations(id), 2);
    EXPECT_EQ(system.supportedReads(), 3);
}

// Without a window manager the panel sets the focus itself, so closing it must set it back: to
// the window that had it, or, that window gone, to wherever the pointer is; a window the user
// moved the keyboard to meanwhile keeps it.
TEST(X11PanelWindowSystem, WithoutAWindowManagerTheKeyboardGoesBackToTheWindowThatHadIt)
{
    enum class Meanwhile { Nothing, ItsWindowGoes, AnotherWindowTakesTheKeyboard };
    const struct {
        const char *name;
        Meanwhile meanwhile;
    } cases[] = {{"nothing happens", Meanwhile::Nothing},
                 {"its window goes", Meanwhile::ItsWindowGoes},
                 {"another window takes the keyboard", Meanwhile::AnotherWindowTakesTheKeyboard}};
    Client other;
    X11PanelWindowSystem system;
    QWindow window;
    ASSERT_TRUE(showPanel(system, window));
    const auto id = xcb_window_t(window.winId());

    for (const auto &k : cases) {
        const xcb_window_t typing = other.mapWindow();
        other.focus(typing);
        system.takeFocus(window, XCB_CURRENT_TIME);
        EXPECT_TRUE(QTest::qWaitFor([&] { return system.holdsFocus(window); }, 5000)) << k.name;
        // A press on the panel it holds asks again: the window it came from is still the one.
        system.takeFocus(window, XCB_CURRENT_TIME);
        syncPanel();
        EXPECT_EQ(other.focus(), id) << k.name;

        uint32_t expected = typing;
        xcb_window_t elsewhere = XCB_NONE;
        if (k.meanwhile == Meanwhile::ItsWindowGoes) {
            other.destroy(typing);
            expected = XCB_INPUT_FOCUS_POINTER_ROOT;
        } else if (k.meanwhile == Meanwhile::AnotherWindowTakesTheKeyboard) {
            elsewhere = other.mapWindow();
            other.focus(elsewhere);
            expected = elsewhere;
        }
        system.releaseFocus(window);
        syncPanel();
        EXPECT_EQ(other.focus(), expected) << k.name;
        EXPECT_TRUE(QTest::qWaitFor([&] { return !system.holdsFocus(window); }, 5000)) << k.name;

        other.focusPointerRoot();
        if (k.meanwhile != Meanwhile::ItsWindowGoes)
            other.destroy(typing);
        if (elsewhere != XCB_NONE)
            other.destroy(elsewhere);
    }
}
