#pragma once

#include "GlobalPointer.h"

#include <QAbstractNativeEventFilter>

struct xcb_connection_t;

// XInput2 raw pointer events selected on the root window. Raw events reach us whatever window
// the pointer is over and even while another client holds a grab, so nothing polls: each
// burst of motion is answered by one pointer query at the next turn of the event loop.
class X11GlobalPointer final : public GlobalPointer, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // Unavailable when the X connection lacks XInput 2.
    explicit X11GlobalPointer(QObject *parent = nullptr);
    ~X11GlobalPointer() override;

    bool isAvailable() const override { return m_available; }
    QPointF position() const override { return m_position; }
    Qt::MouseButtons buttons() const override { return m_buttons; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    // Reads position and buttons from the server; true when it worked.
    bool query();
    void flushMotion();

    xcb_connection_t *m_connection = nullptr;
    uint8_t m_opcode = 0;
    bool m_available = false;
    bool m_motionPending = false;
    QPointF m_position;
    Qt::MouseButtons m_buttons = Qt::NoButton;
};
