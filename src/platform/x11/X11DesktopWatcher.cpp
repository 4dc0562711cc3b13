/*
 * Turns property changes on the root window into workspaceChanged(). The constructor looks up the
 * atoms, selects property events and installs the filter; without a root window it stops early and
 * m_available stays false. The filter runs inside Qt's event handling, so it just queues the
 * signal.
 */
#include "X11DesktopWatcher.h"
#include "X11Connection.h"

#include <QCoreApplication>
#include <xcb/xcb.h>

std::unique_ptr<DesktopWatcher> DesktopWatcher::create()
{
    if (X11Connection::connection())
        return std::make_unique<X11DesktopWatcher>();
    return std::make_unique<UnavailableDesktopWatcher>();
}

X11DesktopWatcher::X11DesktopWatcher(QObject *parent) : DesktopWatcher(parent)
{
    m_root = X11Connection::rootWindow();
    if (!m_root)
        return;
    m_atoms[0] = X11Connection::atom("_NET_CURRENT_DESKTOP");
    m_atoms[1] = X11Connection::atom("_NET_ACTIVE_WINDOW");
    m_atoms[2] = X11Connection::atom("_NET_CLIENT_LIST_STACKING");
    X11Connection::addRootEventMask(XCB_EVENT_MASK_PROPERTY_CHANGE);
    QCoreApplication::instance()->installNativeEventFilter(this);
    m_available = true;
}

X11DesktopWatcher::~X11DesktopWatcher()
{
    // The filter was installed only if m_available is set, and the application may already be
    // gone.
    if (m_available && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool X11DesktopWatcher::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    auto *event = static_cast<xcb_generic_event_t *>(message);
    // The top bit marks events sent by another client and is masked off before comparing types.
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    auto *notify = reinterpret_cast<xcb_property_notify_event_t *>(event);
    if (notify->window != m_root)
        return false;
    if (notify->atom != m_atoms[0] && notify->atom != m_atoms[1] && notify->atom != m_atoms[2])
        return false;
    // One notice per burst: a workspace switch changes several properties at once.
    if (!m_pending) {
        m_pending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before the signal, so a change arriving while the slots run queues a new
                // notice.
                m_pending = false;
                Q_EMIT workspaceChanged();
            },
            Qt::QueuedConnection);
    }
    // The event is not consumed, so Qt and other filters still see it.
    return false;
}
