#include "QuickTogglesStore.h"

#include "DesktopAppearance.h"
#include "QuickToggles.h"
#include "SystemLevels.h"

#include <QPointer>

QuickTogglesStore::QuickTogglesStore(QuickToggles &toggles, Scheduler &scheduler, QObject *parent)
    : QObject(parent), m_toggles(toggles), m_scheduler(scheduler)
{
    refresh();
    connect(&m_toggles.appearance(), &DesktopAppearance::changed, this, &QuickTogglesStore::refresh);
    // Dark reads light where nothing applies it: a service coming or going changes what shows.
    connect(&m_toggles, &QuickToggles::availabilityChanged, this, &QuickTogglesStore::refresh);
    // The sound server announces mute changes too (a tap's own among them, which may come after
    // the tap's answer), so the poll is only the backstop.
    connect(&m_toggles.levels(), &SystemLevels::outputVolumeChanged, this, &QuickTogglesStore::refresh);
}

QuickTogglesStore::~QuickTogglesStore() = default;

void QuickTogglesStore::start()
{
    if (++m_watchers > 1)
        return;
    refresh();
    m_poll = m_scheduler.every(pollInterval, [this] { refresh(); });
}

void QuickTogglesStore::stop()
{
    m_watchers = std::max(0, m_watchers - 1);
    if (m_watchers == 0)
        m_poll.cancel();
}

void QuickTogglesStore::refresh()
{
    setDark(m_toggles.isDarkMode());
    setMuted(m_toggles.levels().outputVolume().value_or(OutputVolume{}).muted);
}

void QuickTogglesStore::toggleDark()
{
    const bool dark = !m_toggles.isDarkMode();
    setDark(dark);
    m_toggles.setDarkMode(dark);
    m_recheck = m_scheduler.after(recheckDelay, [this] { refresh(); });
}

void QuickTogglesStore::toggleMute()
{
    m_toggles.toggleMute([guard = QPointer(this)] {
        if (guard)
            guard->refresh();
    });
}

void QuickTogglesStore::setDark(bool dark)
{
    if (dark == m_isDark)
        return;
    m_isDark = dark;
    Q_EMIT isDarkChanged();
}

void QuickTogglesStore::setMuted(bool muted)
{
    if (muted == m_isMuted)
        return;
    m_isMuted = muted;
    Q_EMIT isMutedChanged();
}
