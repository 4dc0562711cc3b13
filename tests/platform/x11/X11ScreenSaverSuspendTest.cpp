// Runs under tests/testsupport/with-xvfb.sh: the suspension is taken on the application's own
// connection, and the server's screen saver is watched from a second one, as another client sees
// it. Xvfb reports no suspension as such: suspended, its saver stays off however long the idle
// time runs past the timeout; released, it comes on again.
#include "X11Connection.h"
#include "X11ScreenSaverSuspend.h"

#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>
#include <xcb/screensaver.h>
#include <xcb/xcb.h>

namespace {
constexpr int kTimeoutSeconds = 1;
constexpr int kDeadlineMs = 15000;

// Another client of the same server: sets the saver's timeout and reads its state.
class Observer {
public:
    Observer() : m_c(xcb_connect(nullptr, nullptr)), m_root(xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root)
    {
        xcb_set_screen_saver(m_c, kTimeoutSeconds, 0, XCB_BLANKING_PREFERRED, XCB_EXPOSURES_DEFAULT);
        reset();
    }
    ~Observer()
    {
        reset();
        xcb_disconnect(m_c);
    }
    // As if the user touched a key: the saver goes off and the idle time starts again.
    void reset()
    {
        xcb_force_screen_saver(m_c, XCB_SCREEN_SAVER_RESET);
        std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
    }
    struct Info {
        int state = -1;
        unsigned idleMs = 0;
    };
    Info info()
    {
        Info out;
        if (auto *reply = xcb_screensaver_query_info_reply(m_c, xcb_screensaver_query_info(m_c, m_root), nullptr)) {
            out = {reply->state, reply->ms_since_user_input};
            std::free(reply);
        }
        return out;
    }
    bool comesOn()
    {
        return QTest::qWaitFor([&] { return info().state == XCB_SCREENSAVER_STATE_ON; }, kDeadlineMs);
    }
    // The idle time runs to three timeouts; what the saver shows then.
    int stateWellPastTheTimeout()
    {
        Info seen;
        const bool ran =
            QTest::qWaitFor([&] { return (seen = info()).idleMs >= 3000u * kTimeoutSeconds; }, kDeadlineMs);
        return ran ? seen.state : -1;
    }

private:
    xcb_connection_t *m_c;
    xcb_window_t m_root;
};

// The application's requests are through once one of its round trips is.
void syncApplication()
{
    xcb_connection_t *c = X11Connection::connection();
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}
}

TEST(X11ScreenSaverSuspend, HoldsTheServersSaverOffUntilReleased)
{
    ASSERT_NE(X11Connection::connection(), nullptr) << "runs on an X server (with-xvfb.sh)";
    Observer server;
    ASSERT_EQ(server.info().state, XCB_SCREENSAVER_STATE_OFF);
    ASSERT_TRUE(server.comesOn()) << "left alone, the server blanks at its timeout";

    X11ScreenSaverSuspend saver;
    server.reset();
    ASSERT_TRUE(saver.suspend());
    EXPECT_TRUE(saver.suspend()) << "asked twice, held once";
    syncApplication();
    EXPECT_EQ(server.stateWellPastTheTimeout(), XCB_SCREENSAVER_STATE_OFF);

    saver.resume();
    syncApplication();
    EXPECT_TRUE(server.comesOn()) << "released, it blanks again";

    // Gone while held: the suspension goes with it.
    server.reset();
    {
        X11ScreenSaverSuspend held;
        ASSERT_TRUE(held.suspend());
        syncApplication();
        EXPECT_EQ(server.stateWellPastTheTimeout(), XCB_SCREENSAVER_STATE_OFF);
    }
    syncApplication();
    EXPECT_TRUE(server.comesOn());
}
