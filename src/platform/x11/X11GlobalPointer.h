#pragma once

#include "GlobalPointer.h"

#include <QList>
#include <QPair>

class QSocketNotifier;
struct xcb_connection_t;

// XInput2 raw pointer events selected on the root window. Raw events reach us whatever window
// the pointer is over and even while another client holds a grab, so nothing polls: each batch
// of events is answered by one pointer query. Qt hands root-window XInput events to nobody, so
// the pointer reads them on a connection of its own, watched by a socket notifier.
class X11GlobalPointer final : public GlobalPointer {
    Q_OBJECT
public:
    // Unavailable when there is no X display or it lacks XInput 2.
    explicit X11GlobalPointer(QObject *parent = nullptr);
    ~X11GlobalPointer() override;

    bool isAvailable() const override { return m_available; }
    QPointF position() const override { return m_position; }
    Qt::MouseButtons buttons() const override { return m_buttons; }

private:
    // Reads position and buttons from the server; true when it worked.
    bool query();
    void readEvents();

    xcb_connection_t *m_connection = nullptr;
    uint32_t m_root = 0;
    uint8_t m_opcode = 0;
    bool m_available = false;
    QSocketNotifier *m_notifier = nullptr;
    QPointF m_position;
    Qt::MouseButtons m_buttons = Qt::NoButton;
};
