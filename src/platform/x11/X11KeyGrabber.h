#pragma once

#include "GlobalKeyGrabber.h"

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <set>
#include <vector>

struct xcb_connection_t;
typedef struct _XCBKeySymbols xcb_key_symbols_t;

// Passive key grabs on every root window of the application's X connection. Presses arrive
// through Qt's native event filter, so nothing polls. A combination stays wanted until
// ungrab(), also while it cannot be held (its symbol is on no key, another client holds it):
// every keyboard map change claims every wanted combination again.
class X11KeyGrabber final : public GlobalKeyGrabber, public QAbstractNativeEventFilter {
public:
    // Uses the running QGuiApplication's X11 connection; without one every grab fails with
    // NoDisplay.
    X11KeyGrabber();
    ~X11KeyGrabber() override;
    X11KeyGrabber(const X11KeyGrabber &) = delete;
    X11KeyGrabber &operator=(const X11KeyGrabber &) = delete;

    int grab(int id, quint32 keysym, unsigned modifiers) override;
    void ungrab(int id) override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

    // The keys claimed under `id` right now (they move when the keyboard map changes).
    std::vector<quint8> keycodesFor(int id) const;
    // Keyboard map notices handled so far (one reload may answer several), and the grab and
    // ungrab requests sent to the server so far.
    int keyboardMapReloads() const { return m_reloads; }
    int grabRequests() const { return m_grabRequests; }

private:
    // What the owner asked for; stays until ungrab(), whether or not it is held right now.
    struct Wanted {
        int id;
        quint32 keysym;
        unsigned modifiers;
    };
    // What the server granted for a wanted combination under today's keyboard map.
    struct Held {
        int id;
        std::vector<quint8> keycodes;
        quint16 mask;
    };
    quint16 maskFor(unsigned modifiers) const;
    quint16 modifierMaskOf(quint32 keysym, quint16 fallback) const;
    std::vector<quint16> lockVariants() const;
    void release(const Held &held);
    int claim(const Wanted &wanted);
    void keyboardMapChanged();
    void reloadKeyboardMap();

    xcb_connection_t *m_connection = nullptr;
    xcb_key_symbols_t *m_symbols = nullptr;
    std::vector<quint32> m_roots;
    quint16 m_numLockMask = 0;
    quint16 m_altMask = 0;
    quint16 m_superMask = 0;
    int m_reloads = 0;
    int m_grabRequests = 0;
    std::vector<Wanted> m_wanted;
    std::vector<Held> m_held;
    std::set<quint8> m_down; // keycodes of claimed keys that are held
    quint8 m_xkbFirstEvent = 0;
    bool m_reloadPending = false;
    QObject m_context; // queued reloads die with the grabber
};
