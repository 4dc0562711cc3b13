#include "X11ConnectionLoss.h"

#include "X11Connection.h"

#include <QSocketNotifier>
#include <QThread>
#include <sys/epoll.h>
#include <unistd.h>
#include <utility>
#include <xcb/xcb.h>

namespace {
X11ConnectionLoss *listening = nullptr;
QtMessageHandler before = nullptr;
}

// Qt's xcb plugin says this right before its exit(1), from its event processing or Xlib's I/O
// error handler.
void X11ConnectionLoss::hearQt(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    X11ConnectionLoss *watcher = listening;
    if (watcher && message.startsWith(QLatin1String("The X11 connection broke"))
        && QThread::currentThread() == watcher->thread()) {
        watcher->hungUp();
        return;
    }
    if (before)
        before(type, context, message);
}

X11ConnectionLoss::X11ConnectionLoss(int socket, QObject *parent) : QObject(parent)
{
    if (socket < 0)
        return;
    m_set = ::epoll_create1(EPOLL_CLOEXEC);
    if (m_set < 0)
        return;
    // EPOLLHUP and EPOLLERR are always reported; EPOLLRDHUP covers a peer that only shut its
    // side. No EPOLLIN: the set stays quiet while X events come and go.
    epoll_event event = {};
    event.events = EPOLLRDHUP;
    event.data.fd = socket;
    if (::epoll_ctl(m_set, EPOLL_CTL_ADD, socket, &event) != 0) {
        ::close(m_set);
        m_set = -1;
        return;
    }
    m_notifier = new QSocketNotifier(m_set, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11ConnectionLoss::hungUp);
    if (!listening)
        before = qInstallMessageHandler(hearQt);
    listening = this;
}

std::unique_ptr<X11ConnectionLoss> X11ConnectionLoss::forApplication()
{
    xcb_connection_t *c = X11Connection::connection();
    return std::make_unique<X11ConnectionLoss>(c ? xcb_get_file_descriptor(c) : -1);
}

X11ConnectionLoss::~X11ConnectionLoss()
{
    if (listening == this) {
        listening = nullptr;
        qInstallMessageHandler(before);
        before = nullptr;
    }
    delete m_notifier;
    if (m_set >= 0)
        ::close(m_set);
}

void X11ConnectionLoss::hungUp()
{
    // A hang-up stays: the set would stay readable.
    m_notifier->setEnabled(false);
    if (std::exchange(m_told, true))
        return;
    Q_EMIT lost();
}
