/*
 * Claims two Ctrl+Alt combinations through the grabber and passes their presses on to onToggle and
 * onScreenshot. The press handler is installed before the first grab, and a grab that fails is
 * logged without stopping the other. Presses reach the callbacks through the event loop.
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
    // The handler captures `this`, so it must not stay in a grabber that outlives this object.
    if (m_handlerInstalled)
        m_grabber.onPressed = nullptr;
}

void HotkeyManager::registerKeys()
{
    m_grabber.onPressed = [this](int id) { pressed(id); };
    m_handlerInstalled = true;
    m_toggleRegistered = registerKey(KeysymC, Toggle);
    m_screenshotRegistered = registerKey(KeysymS, Screenshot);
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

void HotkeyManager::pressed(int id)
{
    // Queued, so a callback never runs inside the grabber's own call; the callbacks are tested on
    // delivery, not at the press.
    QMetaObject::invokeMethod(
        &m_context,
        [this, id] {
            if (id == Toggle && onToggle)
                onToggle();
            else if (id == Screenshot && onScreenshot)
                onScreenshot();
        },
        Qt::QueuedConnection);
}

void HotkeyManager::unregister()
{
    if (m_toggleRegistered)
        m_grabber.ungrab(Toggle);
    if (m_screenshotRegistered)
        m_grabber.ungrab(Screenshot);
    m_toggleRegistered = m_screenshotRegistered = false;
    if (m_handlerInstalled) {
        m_grabber.onPressed = nullptr;
        // Keeps the destructor from clearing a handler installed by someone else since.
        m_handlerInstalled = false;
    }
}
