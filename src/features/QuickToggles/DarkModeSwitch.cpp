#include "DarkModeSwitch.h"

#include "DesktopAppearance.h"

void DarkModeSwitch::setToggles(QuickToggles *toggles)
{
    if (toggles == m_toggles)
        return;
    disconnect(m_theme);
    disconnect(m_themeApplied);
    m_toggles = toggles;
    if (toggles) {
        // The desktop's notice is read on a later turn of the event loop.
        m_theme = connect(&toggles->appearance(), &DesktopAppearance::changed, this, &DarkModeSwitch::read,
                          Qt::QueuedConnection);
        // Dark reads light where nothing applies it: a service coming or going changes it.
        m_themeApplied = connect(toggles, &QuickToggles::availabilityChanged, this, &DarkModeSwitch::read);
    }
    read();
    Q_EMIT togglesChanged();
}

void DarkModeSwitch::set(bool on)
{
    if (!m_toggles)
        return;
    assign(on);
    m_toggles->setDarkMode(on, [self = QPointer(this)] {
        if (self)
            self->read();
    });
}

void DarkModeSwitch::read()
{
    if (m_toggles)
        assign(m_toggles->isDarkMode());
}

void DarkModeSwitch::assign(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    Q_EMIT onChanged();
}
