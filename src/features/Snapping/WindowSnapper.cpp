#include "WindowSnapper.h"

#include "SettingsStore.h"

WindowSnapper::WindowSnapper(std::unique_ptr<SnapAccess> access, SettingsStore *settings, Scheduler &scheduler,
                             QObject *parent)
    : QObject(parent), m_access(std::move(access)), m_settings(settings), m_scheduler(scheduler)
{
}

WindowSnapper::~WindowSnapper() = default;

void WindowSnapper::start()
{
    scheduleTrustRecheck();
    promptForAccessibilityIfNeeded(false);
}

void WindowSnapper::refreshTrust()
{
    const bool trusted = m_access->isTrusted();
    if (trusted == m_accessibilityTrusted)
        return;
    m_accessibilityTrusted = trusted;
    Q_EMIT accessibilityTrustedChanged();
}

void WindowSnapper::promptForAccessibilityIfNeeded(bool)
{
    refreshTrust();
    if (m_settings->windowSnapping() && m_access->canBeGranted() && !m_access->isTrusted()) {
        m_access->requestTrust();
        scheduleTrustRecheck();
    }
}

// Runs whatever the setting, so that turning snapping on later finds trust already known;
// never where trust cannot be given at all.
void WindowSnapper::scheduleTrustRecheck()
{
    m_trustTimer.cancel();
    if (!m_access->canBeGranted())
        return;
    if (m_access->isTrusted()) {
        refreshTrust();
        return;
    }
    m_trustTimer = m_scheduler.every(trustRecheckInterval, [this] {
        if (!m_access->isTrusted())
            return;
        refreshTrust();
        m_trustTimer.cancel();
    });
}
