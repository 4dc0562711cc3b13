#pragma once

#include <QByteArray>
#include <QString>

// Startup notification: tells the desktop a launch has begun under an id (the child gets the same
// id as DESKTOP_STARTUP_ID), so it can show it busy until the application's window maps, and
// withdraws the id when the launch failed. Only an X11 session has one (X11StartupAnnouncer);
// a launcher without one makes no startup ids. Main thread.
class StartupAnnouncer {
public:
    virtual ~StartupAnnouncer() = default;
    // False where nothing can be announced (no X connection): then no id is made.
    virtual bool available() const = 0;
    // `name` is the application's display name.
    virtual void announce(const QByteArray &id, const QString &name) = 0;
    virtual void end(const QByteArray &id) = 0;
};
