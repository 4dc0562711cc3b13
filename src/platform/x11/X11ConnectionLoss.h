#pragma once

#include <QObject>
#include <memory>

class QSocketNotifier;

// Tells, once, that the X server hung up on the application's connection (the display server
// ended first at logout, or a killed Xvfb), before Qt's xcb plugin calls exit(1) without the
// quit's writes. Whichever comes first: an epoll set holding the connection's socket for its
// hang-up alone (never its input, which Qt's own reader takes), read by a socket notifier, so
// nothing wakes before the hang-up; or Qt's last word before its exit, "The X11 connection
// broke", said on the main thread (a request met the closed socket first) and heard by a message
// handler put in front of the others.
class X11ConnectionLoss final : public QObject {
    Q_OBJECT
public:
    // Watches `socket` (an X connection's descriptor, not taken over); a negative one: nothing.
    // The one watching, made last, also hears Qt's last word.
    explicit X11ConnectionLoss(int socket, QObject *parent = nullptr);
    // The running application's X connection, or nothing without one.
    static std::unique_ptr<X11ConnectionLoss> forApplication();
    ~X11ConnectionLoss() override;

    bool watching() const { return m_notifier != nullptr; }

Q_SIGNALS:
    // The server is gone: anything still to be saved must be saved now, without touching X.
    void lost();

private:
    void hungUp();
    static void hearQt(QtMsgType type, const QMessageLogContext &context, const QString &message);

    bool m_told = false;
    int m_set = -1;
    QSocketNotifier *m_notifier = nullptr;
};
