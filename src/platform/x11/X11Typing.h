#pragma once

#include "TerminalWindows.h"

struct xcb_connection_t;

// The window manager's client list and active window (EWMH) on the application's connection.
class X11TerminalWindows final : public TerminalWindows {
public:
    QList<ClientWindow> clientWindows() const override;
    std::optional<quint32> activeWindow() const override;
    void activate(quint32 window) override;
};

// Keys through the XTEST extension on a connection of its own, so they never wait behind the
// application's requests. Key codes come from the current keyboard map, with Shift where the
// layout puts the symbol on the shifted level (digits on AZERTY).
class XTestKeySender final : public KeySender {
public:
    XTestKeySender();
    ~XTestKeySender() override;
    bool isAvailable() const override { return m_available; }
    bool press(Qt::Key key) override;
    bool release(Qt::Key key) override;

private:
    struct Code {
        quint8 keycode = 0;
        bool shift = false;
    };
    std::optional<Code> codeOf(Qt::Key key);
    void fake(quint8 type, quint8 keycode);

    xcb_connection_t *m_connection = nullptr;
    bool m_available = false;
};
