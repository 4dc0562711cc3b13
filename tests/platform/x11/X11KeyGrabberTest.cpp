// Runs under tests/testsupport/with-xvfb.sh: real passive grabs, keys typed through XTest on a
// second connection, as another client would.
#include "X11KeyGrabber.h"

#include <QGuiApplication>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

namespace {
constexpr quint32 KeysymC = 0x63, KeysymS = 0x73;
constexpr quint32 KeysymControlL = 0xffe3, KeysymAltL = 0xffe9, KeysymShiftL = 0xffe1;
constexpr quint32 KeysymCapsLock = 0xffe5, KeysymNumLock = 0xff7f;
constexpr unsigned ControlAlt = GlobalKeyGrabber::Control | GlobalKeyGrabber::Alt;

// Another X client: types keys and can hold grabs of its own.
class OtherClient {
public:
    OtherClient()
    {
        connection = xcb_connect(nullptr, nullptr);
        symbols = xcb_key_symbols_alloc(connection);
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    }
    ~OtherClient()
    {
        xcb_key_symbols_free(symbols);
        xcb_disconnect(connection);
    }
    xcb_keycode_t code(quint32 keysym)
    {
        xcb_keycode_t *codes = xcb_key_symbols_get_keycode(symbols, keysym);
        const xcb_keycode_t first = codes ? codes[0] : 0;
        std::free(codes);
        return first;
    }
    void key(quint32 keysym, bool down)
    {
        xcb_test_fake_input(connection, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code(keysym), XCB_CURRENT_TIME, root, 0,
                            0, 0);
    }
    void tap(quint32 keysym)
    {
        key(keysym, true);
        key(keysym, false);
    }
    // Presses the modifiers and the key, then releases all, in the order a hand would.
    void chord(std::vector<quint32> modifiers, quint32 keysym)
    {
        for (quint32 m : modifiers)
            key(m, true);
        tap(keysym);
        for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
            key(*it, false);
        sync();
    }
    void sync() { std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr)); }

    xcb_connection_t *connection;
    xcb_key_symbols_t *symbols;
    xcb_window_t root;
};

class X11KeyGrabberTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run under with-xvfb.sh";
        grabber.onPressed = [this](int id, quint32) { presses.push_back(id); };
    }
    bool waitForPresses(size_t count)
    {
        return QTest::qWaitFor([&] { return presses.size() >= count; }, 5000);
    }

    X11KeyGrabber grabber;
    OtherClient other;
    std::vector<int> presses;
};
}

TEST_F(X11KeyGrabberTest, ComboFiresWhateverTheLockState)
{
    ASSERT_EQ(grabber.grab(1, KeysymC, ControlAlt), 0);
    struct Case {
        const char *name;
        std::vector<quint32> locks;
    };
    const Case cases[] = {
        {"no lock", {}},
        {"Caps Lock", {KeysymCapsLock}},
        {"Num Lock", {KeysymNumLock}},
        {"Caps Lock and Num Lock", {KeysymCapsLock, KeysymNumLock}},
    };
    size_t expected = 0;
    for (const Case &c : cases) {
        for (quint32 lock : c.locks)
            other.tap(lock); // lock on
        other.chord({KeysymControlL, KeysymAltL}, KeysymC);
        for (quint32 lock : c.locks)
            other.tap(lock); // lock off again
        other.sync();
        ++expected;
        EXPECT_TRUE(waitForPresses(expected)) << c.name;
    }
    EXPECT_EQ(presses, std::vector<int>(4, 1));
}

// A notice that changes nothing we hold (the server sends one whenever typing moves to another
// keyboard) must not let the grabs go, even for a moment, or a press meanwhile would reach the
// focused window; held down across it, the combination does not fire again.
TEST_F(X11KeyGrabberTest, AMapNoticeThatChangesNothingKeepsTheGrab)
{
    ASSERT_EQ(grabber.grab(1, KeysymC, ControlAlt), 0);
    ASSERT_EQ(grabber.grab(2, KeysymS, ControlAlt), 0);
    other.key(KeysymControlL, true);
    other.key(KeysymAltL, true);
    other.key(KeysymC, true);
    other.sync();
    ASSERT_TRUE(waitForPresses(1));

    const int reloads = grabber.keyboardMapReloads();
    const int requests = grabber.grabRequests();
    const xcb_keysym_t same[2] = {0x78, 0x58}; // the x key, written again as it is
    xcb_change_keyboard_mapping(other.connection, 1, other.code(0x78), 2, same);
    other.sync();
    ASSERT_TRUE(QTest::qWaitFor([&] { return grabber.keyboardMapReloads() > reloads; }, 5000));
    EXPECT_EQ(grabber.grabRequests(), requests) << "nothing let go, nothing grabbed again";

    other.key(KeysymC, true); // auto-repeat of the held key
    other.key(KeysymC, false);
    other.tap(KeysymS); // comes after it: once it is seen, so is the repeat
    other.key(KeysymAltL, false);
    other.key(KeysymControlL, false);
    other.sync();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !presses.empty() && presses.back() == 2; }, 5000));
    EXPECT_EQ(presses, (std::vector<int>{1, 2}));
    EXPECT_EQ(grabber.keycodesFor(1), std::vector<quint8>{other.code(KeysymC)});
}

TEST_F(X11KeyGrabberTest, OtherModifiersOrKeysDoNotFire)
{
    ASSERT_EQ(grabber.grab(1, KeysymC, ControlAlt), 0);
    ASSERT_EQ(grabber.grab(2, KeysymS, ControlAlt), 0);
    other.chord({KeysymControlL, KeysymShiftL, KeysymAltL}, KeysymC);
    other.chord({KeysymControlL}, KeysymC);
    other.chord({KeysymControlL, KeysymAltL}, KeysymS); // the marker: events arrive in order
    ASSERT_TRUE(waitForPresses(1));
    EXPECT_EQ(presses, std::vector<int>{2});
}

TEST_F(X11KeyGrabberTest, HeldKeyFiresOnce)
{
    ASSERT_EQ(grabber.grab(1, KeysymC, ControlAlt), 0);
    other.key(KeysymControlL, true);
    other.key(KeysymAltL, true);
    other.key(KeysymC, true);
    other.key(KeysymC, true); // what auto-repeat sends
    other.key(KeysymC, false);
    other.key(KeysymC, true); // a new press
    other.key(KeysymC, false);
    other.key(KeysymAltL, false);
    other.key(KeysymControlL, false);
    other.sync();
    ASSERT_TRUE(waitForPresses(2));
    QCoreApplication::processEvents();
    EXPECT_EQ(presses.size(), 2u);
}

TEST_F(X11KeyGrabberTest, ComboHeldByAnotherClientFailsWithTheXError)
{
    const xcb_keycode_t code = other.code(KeysymS);
    xcb_generic_error_t *error = xcb_request_check(
        other.connection, xcb_grab_key_checked(other.connection, 0, other.root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1,
                                               code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    ASSERT_EQ(error, nullptr);

    EXPECT_EQ(grabber.grab(2, KeysymS, ControlAlt), XCB_ACCESS);
    EXPECT_EQ(grabber.grab(1, KeysymC, ControlAlt), 0) << "the other combination is unaffected";

    // Nothing of the failed combination stays claimed: once the other client lets go, the
    // combination can be claimed again.
    xcb_ungrab_key(other.connection, code, other.root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1);
    other.sync();
    EXPECT_EQ(grabber.grab(2, KeysymS, ControlAlt), 0);
}

TEST_F(X11KeyGrabberTest, UngrabbedComboReachesOthersAgain)
{
    ASSERT_EQ(grabber.grab(1, KeysymC, ControlAlt), 0);
    grabber.ungrab(1);
    grabber.ungrab(1);
    // Another client can take it now, with every lock variant.
    xcb_generic_error_t *error = xcb_request_check(
        other.connection,
        xcb_grab_key_checked(other.connection, 0, other.root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_LOCK,
                             other.code(KeysymC), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    EXPECT_EQ(error, nullptr);
    std::free(error);
}

TEST_F(X11KeyGrabberTest, UnknownSymbolIsReported)
{
    EXPECT_EQ(grabber.grab(3, 0x10fffff, ControlAlt), GlobalKeyGrabber::NoSuchKey);
}

TEST_F(X11KeyGrabberTest, FollowsTheSymbolWhenTheKeyboardMapChanges)
{
    ASSERT_EQ(grabber.grab(1, KeysymC, ControlAlt), 0);
    const xcb_keycode_t oldKey = other.code(KeysymC);
    const xcb_keycode_t newKey = other.code(0x78); // the x key
    ASSERT_EQ(grabber.keycodesFor(1), std::vector<quint8>{oldKey});

    // Swap c and x, as another layout would.
    auto setKey = [&](xcb_keycode_t code, quint32 lower, quint32 upper) {
        const xcb_keysym_t syms[2] = {lower, upper};
        xcb_change_keyboard_mapping(other.connection, 1, code, 2, syms);
    };
    setKey(oldKey, 0x78, 0x58);
    setKey(newKey, KeysymC, 0x43);
    other.sync();
    ASSERT_TRUE(QTest::qWaitFor([&] { return grabber.keycodesFor(1) == std::vector<quint8>{newKey}; }, 5000));

    xcb_key_symbols_free(other.symbols);
    other.symbols = xcb_key_symbols_alloc(other.connection);
    other.chord({KeysymControlL, KeysymAltL}, 0x78); // the old key now types x: nothing
    other.chord({KeysymControlL, KeysymAltL}, KeysymC);
    ASSERT_TRUE(waitForPresses(1));
    QCoreApplication::processEvents();
    EXPECT_EQ(presses, std::vector<int>{1});

    setKey(oldKey, KeysymC, 0x43);
    setKey(newKey, 0x78, 0x58);
    other.sync();
    EXPECT_TRUE(QTest::qWaitFor([&] { return grabber.keycodesFor(1) == std::vector<quint8>{oldKey}; }, 5000));
}

TEST_F(X11KeyGrabberTest, ComesBackAfterAMapWithoutTheSymbol)
{
    ASSERT_EQ(grabber.grab(1, KeysymC, ControlAlt), 0);
    const xcb_keycode_t key = other.code(KeysymC);
    auto setKey = [&](quint32 lower, quint32 upper) {
        const xcb_keysym_t syms[2] = {lower, upper};
        xcb_change_keyboard_mapping(other.connection, 1, key, 2, syms);
        other.sync();
    };
    setKey(0, 0); // a layout without c
    ASSERT_TRUE(QTest::qWaitFor([&] { return grabber.keycodesFor(1).empty(); }, 5000));

    setKey(KeysymC, 0x43);
    ASSERT_TRUE(QTest::qWaitFor([&] { return grabber.keycodesFor(1) == std::vector<quint8>{key}; }, 5000));
    xcb_key_symbols_free(other.symbols);
    other.symbols = xcb_key_symbols_alloc(other.connection);
    other.chord({KeysymControlL, KeysymAltL}, KeysymC);
    ASSERT_TRUE(waitForPresses(1));
    EXPECT_EQ(presses, std::vector<int>{1});
}

TEST_F(X11KeyGrabberTest, AComboHeldElsewhereIsClaimedAtTheNextMapChange)
{
    const xcb_keycode_t code = other.code(KeysymS);
    const quint16 controlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
    ASSERT_EQ(xcb_request_check(other.connection, xcb_grab_key_checked(other.connection, 0, other.root, controlAlt,
                                                                       code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)),
              nullptr);
    ASSERT_EQ(grabber.grab(2, KeysymS, ControlAlt), XCB_ACCESS);
    xcb_ungrab_key(other.connection, code, other.root, controlAlt);
    // Any map change (here the same symbols written again) claims what is wanted.
    const xcb_keysym_t syms[2] = {KeysymS, 0x53};
    xcb_change_keyboard_mapping(other.connection, 1, code, 2, syms);
    other.sync();
    ASSERT_TRUE(QTest::qWaitFor([&] { return grabber.keycodesFor(2) == std::vector<quint8>{code}; }, 5000));
}
