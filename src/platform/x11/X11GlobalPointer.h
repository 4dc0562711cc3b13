#pragma once

#include "GlobalPointer.h"
#include "RawPointerSource.h"

#include <memory>

// XInput2 raw pointer events selected on the root window. Raw events reach us whatever window
// the pointer is over and even while another client holds a grab, so nothing polls: each batch
// of events is answered by one pointer query. Qt hands root-window XInput events to nobody, so
// the pointer reads them on a connection of its own, watched by a socket notifier.
class X11GlobalPointer final : public GlobalPointer {
    Q_OBJECT
public:
    // Unavailable when there is no X display or it lacks XInput 2.
    explicit X11GlobalPointer(QObject *parent = nullptr);
    // Over another source of raw events (tests); unavailable when it is null or cannot answer.
    explicit X11GlobalPointer(std::unique_ptr<RawPointerSource> source, QObject *parent = nullptr);
    ~X11GlobalPointer() override;

    bool isAvailable() const override { return m_available; }
    QPointF position() const override { return m_position; }
    Qt::MouseButtons buttons() const override { return m_buttons; }

private:
    // Takes the events read so far (reading the connection first when `read`) and reports them.
    void readEvents(bool read);

    std::unique_ptr<RawPointerSource> m_source;
    bool m_available = false;
    bool m_rereadPosted = false;
    QPointF m_position;
    Qt::MouseButtons m_buttons = Qt::NoButton;
};
