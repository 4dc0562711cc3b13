#pragma once

#include "DesktopWatcher.h"

#include <QAbstractNativeEventFilter>

// Property changes of the root window: _NET_CURRENT_DESKTOP, _NET_ACTIVE_WINDOW and
// _NET_CLIENT_LIST_STACKING. A window entering full screen is raised and usually activated, so
// these also cover full-screen changes within one workspace.
class X11DesktopWatcher final : public DesktopWatcher, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit X11DesktopWatcher(QObject *parent = nullptr);
    ~X11DesktopWatcher() override;

    bool isAvailable() const override { return m_available; }
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    bool m_available = false;
    bool m_pending = false;
    uint32_t m_root = 0;
    uint32_t m_atoms[3] = {};
};
