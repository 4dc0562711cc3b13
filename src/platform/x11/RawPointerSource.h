#pragma once

#include <QObject>
#include <QPointF>
#include <optional>

// What the global pointer reads from the window system: raw device events, in order, and the
// pointer's position and buttons when asked. Apart from the connection, so the reading can be
// driven by a test.
class RawPointerSource : public QObject {
    Q_OBJECT
public:
    enum class Kind { motion, press, release };
    struct Event {
        Kind kind = Kind::motion;
        Qt::MouseButton button = Qt::NoButton;
    };
    struct State {
        QPointF position;
        Qt::MouseButtons buttons;
    };

    using QObject::QObject;

    // The next event already read from the connection; with `read` and none read, what the
    // connection holds now is read first. Nothing when there is none.
    virtual std::optional<Event> next(bool read) = 0;
    // Whether events were read that `next` has not handed out: a query reads the events that
    // arrive while its answer is awaited, and those wake no one.
    virtual bool hasQueued() = 0;
    // The pointer now; nothing when the connection failed.
    virtual std::optional<State> query() = 0;

Q_SIGNALS:
    // The connection has something to read.
    void readable();
};
