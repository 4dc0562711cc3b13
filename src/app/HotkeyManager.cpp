/*
 * Claims key combinations through the grabber and passes its presses on to the owner's callbacks.
 * One handler serves both ids: it is installed before the first grab, and pressed() queues a call
 * on m_context that picks the callback by id. m_registered tells whether that handler is in place
 * and gates later changes, while the flag for each key holds only its last grab's result.
 */
#include "HotkeyManager.h"

#include "GlobalKeyGrabber.h"
#include "Log.h"

#include <QMetaObject>

namespace {
// Latin-1 keysyms of the physical keys the shortcuts sit on.
constexpr quint32 KeysymC = 0x0063;
constexpr quint32 KeysymS = 0x0073;
}

HotkeyManager::HotkeyManager(GlobalKeyGrabber &grabber) : m_grabber(grabber) {}

HotkeyManager::~HotkeyManager()
{
    // The handler captures this, and the grabber is only referenced here, so a handler left in
    // place could be called after the manager is gone.
    if (m_registered)
        m_grabber.onPressed = nullptr;
}

void HotkeyManager::registerKeys()
{
    m_grabber.onPressed = [this](int id, quint32 time) { pressed(id, time); };
    m_registered = true;
    m_toggleRegistered = registerKey(KeysymC, Toggle);
    if (m_screenshotEnabled)
        m_screenshotRegistered = registerKey(KeysymS, Screenshot);
}

void HotkeyManager::setScreenshotEnabled(bool enabled)
{
    if (enabled == m_screenshotEnabled)
        return;
    m_screenshotEnabled = enabled;
    if (!m_registered)
        return;
    if (enabled) {
        m_screenshotRegistered = registerKey(KeysymS, Screenshot);
    } else {
        m_grabber.ungrab(Screenshot);
        m_screenshotRegistered = false;
    }
}

bool HotkeyManager::registerKey(quint32 keysym, Id id)
{
    const int status = m_grabber.grab(id, keysym, GlobalKeyGrabber::Control | GlobalKeyGrabber::Alt);
    if (status == 0)
        return true;
    Log::write(QStringLiteral("global hotkey %1 registration failed (status %2) — combo may be in use")
                   .arg(int(id))
                   .arg(status));
    return false;
}

void HotkeyManager::pressed(int id, quint32 time)
{
    QMetaObject::invokeMethod(
        &m_context,
        [this, id, time] {
            // The callback is looked up when the queued call runs, so one that is unset by then is
            // skipped.
            if (id == Toggle && onToggle)
                onToggle(time);
            else if (id == Screenshot && onScreenshot)
                onScreenshot();
        },
        Qt::QueuedConnection);
}

void HotkeyManager::unregister()
{
    if (!m_registered)
        return;
    // A combination that failed is still wanted by the grabber: release both either way.
    m_grabber.ungrab(Toggle);
    if (m_screenshotEnabled)
        m_grabber.ungrab(Screenshot);
    m_toggleRegistered = m_screenshotRegistered = false;
    m_grabber.onPressed = nullptr;
    m_registered = false;
}
