/*
 * Forwards each switch to the backends this object was built over and keeps no copy of what they
 * report. Availability is asked of them on every call, and a change in either service goes out as
 * the one shared signal, so a listener has to read both switches again. Dark mode and mute check
 * availability before they act; when that check fails, the completion runs at once, inside the
 * call.
 */
#include "QuickToggles.h"

#include "DesktopAppearance.h"
#include "DisplayTuning.h"
#include "ProcessRunner.h"
#include "SystemLevels.h"

#include <QPointer>

QuickToggles::QuickToggles(Backends backends, QObject *parent) : QObject(parent), m_backends(std::move(backends))
{
    connect(&m_backends.appearance, &DesktopAppearance::servicesChanged, this, &QuickToggles::availabilityChanged);
    connect(&m_backends.levels, &SystemLevels::soundServerChanged, this, &QuickToggles::availabilityChanged);
}

bool QuickToggles::muteAvailable() const
{
    return m_backends.levels.hasSoundServer();
}

QString QuickToggles::muteNote() const
{
    return muteAvailable() ? QString() : tr("Unavailable: no sound server (PulseAudio or PipeWire) answers");
}

bool QuickToggles::darkModeAvailable() const
{
    return m_backends.appearance.darkModeApplies();
}

QString QuickToggles::darkModeNote() const
{
    return darkModeAvailable() ? QString() : tr("Unavailable: nothing on this desktop applies a dark style");
}

bool QuickToggles::panesAvailable() const
{
    // Only the Sound page is looked up, and its answer stands for every page.
    return SystemSettingsPanes::command(SystemSettingsPane::Sound, m_backends.currentDesktop,
                                        [this](const QString &p) { return m_backends.panes.isInstalled(p); })
        .has_value();
}

QString QuickToggles::panesNote() const
{
    return panesAvailable() ? QString() : tr("Neither GNOME's nor KDE's settings program is installed");
}

bool QuickToggles::isDarkMode() const
{
    return darkModeAvailable() && m_backends.appearance.isDarkMode();
}

void QuickToggles::setDarkMode(bool dark, Completion completion)
{
    // A key nothing reads would only read back as a change that never showed.
    if (!darkModeAvailable()) {
        // The completion defaults to an empty function, and calling one of those throws, so each
        // path tests it first.
        if (completion)
            completion();
        return;
    }
    m_backends.appearance.setDarkMode(dark, std::move(completion));
}

bool QuickToggles::desktopIconsAvailable() const
{
    return m_backends.icons.isAvailable();
}

bool QuickToggles::desktopIconsHidden() const
{
    return m_backends.icons.isHidden();
}

void QuickToggles::setDesktopIcons(bool hidden)
{
    m_backends.icons.setHidden(hidden);
}

void QuickToggles::toggleMute(Completion completion)
{
    if (!muteAvailable()) {
        if (completion)
            completion();
        return;
    }
    const auto volume = m_backends.levels.outputVolume();
    // Muted gives false; not muted, or no output at all, gives true.
    const bool mute = !(volume && volume->muted);
    m_backends.levels.setMuted(mute, [guard = QPointer(this), mute, completion = std::move(completion)](bool ok) {
        // The answer may come after this object is gone. The fallback needs its runner, so it is
        // skipped then, but the completion still runs.
        if (ok || !guard) {
            if (completion)
                completion();
            return;
        }
        // pactl gets the value worked out before the first attempt, 1 or 0, so trying again cannot
        // flip the mute back. Its result is ignored: the completion runs either way.
        guard->m_backends.runner.run(QStringLiteral("pactl"),
                                     {QStringLiteral("set-sink-mute"), QStringLiteral("@DEFAULT_SINK@"),
                                      mute ? QStringLiteral("1") : QStringLiteral("0")},
                                     pactlTimeout, [completion](std::optional<QString>) {
                                         if (completion)
                                             completion();
                                     });
    });
}

void QuickToggles::openPane(SystemSettingsPaneEnum::SystemSettingsPane pane)
{
    SystemSettingsPanes::open(pane, m_backends.currentDesktop, m_backends.panes);
}
