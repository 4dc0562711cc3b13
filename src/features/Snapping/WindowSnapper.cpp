#include "WindowSnapper.h"

#include "SettingsStore.h"

WindowSnapper::WindowSnapper(SettingsStore *settings, Scheduler &scheduler, QObject *parent)
    : QObject(parent), m_settings(settings), m_scheduler(scheduler)
{
}

WindowSnapper::~WindowSnapper() = default;

void WindowSnapper::start()
{
    scheduleTrustRecheck();
}

void WindowSnapper::refreshTrust()
{
    const bool trusted = isProcessTrusted();
    if (trusted == m_accessibilityTrusted)
        return;
    m_accessibilityTrusted = trusted;
    Q_EMIT accessibilityTrustedChanged();
}

void WindowSnapper::promptForAccessibilityIfNeeded(bool)
{
    refreshTrust();
    if (m_settings->windowSnapping() && !isProcessTrusted()) {
        requestTrust();
        scheduleTrustRecheck();
    }
}

// Runs whatever the setting, so that turning snapping on later finds trust already known.
void WindowSnapper::scheduleTrustRecheck()
{
    m_trustTimer.cancel();
    if (isProcessTrusted()) {
        refreshTrust();
        return;
    }
    m_trustTimer = m_scheduler.every(trustRecheckInterval, [this] {
        if (!isProcessTrusted())
            return;
        refreshTrust();
        m_trustTimer.cancel();
    });
}

// Pointer monitoring and moving other applications' windows are not wired in on this desktop
// yet, so the honest answer is "not trusted".
bool WindowSnapper::isProcessTrusted() const
{
    return false;
}

// Nothing to ask for until there is something that could be granted.
void WindowSnapper::requestTrust() {}
