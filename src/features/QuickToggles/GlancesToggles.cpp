/*
 * Drives the toggles card: which rows it lists, how they are labelled and whether each switch is
 * on. The two backends may arrive in either order, and build() waits until both are there and the
 * component is complete, then connects to them and reads the first values. From then on the values
 * follow the backends' notices, the user's writes and, while the card is shown, a repeating
 * refresh. The switch values are stored through assign(), which signals real changes only.
 */
#include "GlancesToggles.h"

#include "DesktopAppearance.h"
#include "design/FrameTicker.h"
#include "DisplayTuning.h"
#include "Lucide.h"
#include "QuickToggles.h"

GlancesToggles::GlancesToggles(QObject *parent) : QObject(parent), m_scheduler(FrameTicker::defaultScheduler()) {}

GlancesToggles::GlancesToggles(QuickToggles &quickToggles, DisplayTuning &displayTuning, QObject *parent)
    : GlancesToggles(quickToggles, displayTuning, FrameTicker::defaultScheduler(), parent)
{}

GlancesToggles::GlancesToggles(QuickToggles &quickToggles, DisplayTuning &displayTuning, Scheduler &scheduler,
                               QObject *parent)
    : QObject(parent),
      m_quickToggles(&quickToggles),
      m_displayTuning(&displayTuning),
      m_scheduler(scheduler),
      m_complete(true)
{
    // No QML completion is awaited on this path: m_complete is already true, so the rows are built
    // at once.
    build();
}

GlancesToggles::~GlancesToggles() = default;

void GlancesToggles::setQuickToggles(QuickToggles *toggles)
{
    // Once built, the connections belong to the current backends, so a later replacement is
    // ignored.
    if (toggles == m_quickToggles || m_built)
        return;
    m_quickToggles = toggles;
    Q_EMIT backendsChanged();
    build();
}

void GlancesToggles::setDisplayTuning(DisplayTuning *tuning)
{
    if (tuning == m_displayTuning || m_built)
        return;
    m_displayTuning = tuning;
    Q_EMIT backendsChanged();
    build();
}

void GlancesToggles::componentComplete()
{
    m_complete = true;
    // Backends that came before completion were held back by m_complete and are put to use here,
    // before the repeating refresh begins.
    build();
    updateRefresh();
}

void GlancesToggles::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    Q_EMIT shownChanged();
    updateRefresh();
}

void GlancesToggles::updateRefresh()
{
    // A shown value set before completion stays in m_shown and is applied by componentComplete().
    if (!m_complete)
        return;
    if (!m_shown) {
        m_tick.cancel();
        return;
    }
    // A running timer is kept, so its rhythm is not disturbed.
    if (m_tick.isActive())
        return;
    // Read at once, because the values may have changed while the card was hidden and no timer
    // ran.
    refresh();
    m_tick = m_scheduler.every(refreshInterval, [this] { refresh(); });
}

void GlancesToggles::build()
{
    // Reached from both setters and from completion; whichever call finds everything in place does
    // the work, and the others return here.
    if (!m_complete || m_built || !m_quickToggles || !m_displayTuning)
        return;
    // Marks the one build; a second would connect the notices twice.
    m_built = true;
    m_rows = rowsFor(m_quickToggles->desktopIconsAvailable(), m_displayTuning->nightLightAvailable(),
                     m_displayTuning->trueToneAvailable());
    // The desktop's notice is handled on a later turn of the event loop, as a posted task.
    m_theme = connect(&m_quickToggles->appearance(), &DesktopAppearance::changed, this, &GlancesToggles::themeChanged,
                      Qt::QueuedConnection);
    m_darkServices = connect(m_quickToggles, &QuickToggles::availabilityChanged, this, &GlancesToggles::readRows);
    m_nightServices = connect(m_displayTuning, &DisplayTuning::availabilityChanged, this, &GlancesToggles::readRows);
    // KDE's Night Color answers a change later, and may change by itself.
    m_nightState = connect(m_displayTuning, &DisplayTuning::stateChanged, this, [this] {
        assign(m_nightLight, m_displayTuning->nightLightEnabled(), &GlancesToggles::nightLightChanged);
    });
    assignDark(m_quickToggles->isDarkMode());
    refresh();
    Q_EMIT rowsChanged();
}

void GlancesToggles::readRows()
{
    if (!m_quickToggles || !m_displayTuning)
        return;
    // A service coming or going can add or remove a row, so the list is made afresh instead of
    // patched.
    m_rows = rowsFor(m_quickToggles->desktopIconsAvailable(), m_displayTuning->nightLightAvailable(),
                     m_displayTuning->trueToneAvailable());
    // Read outright, since refresh() leaves dark mode alone while a change is under way.
    assignDark(m_quickToggles->isDarkMode());
    refresh();
    // Sent last, so whoever rebuilds the rows finds the switch values already read.
    Q_EMIT rowsChanged();
}

QList<GlancesToggles::Row> GlancesToggles::rowsFor(bool desktopIconsAvailable, bool nightLightAvailable,
                                                   bool trueToneAvailable)
{
    // Dark Mode is listed even where nothing applies it, and the order is fixed. Example: no icon
    // switch, night light available and no True Tone gives Dark Mode, Night Light.
    QList<Row> rows{DarkMode};
    if (desktopIconsAvailable)
        rows.append(HideDesktopIcons);
    if (nightLightAvailable)
        rows.append(NightLight);
    if (trueToneAvailable)
        rows.append(TrueTone);
    return rows;
}

bool GlancesToggles::available(Row row) const
{
    if (row == DarkMode)
        return m_quickToggles && m_quickToggles->darkModeAvailable();
    // The other rows are listed only while available, so being in the list is enough.
    return true;
}

QString GlancesToggles::label(Row row)
{
    switch (row) {
    case DarkMode:
        return tr("Dark Mode");
    case HideDesktopIcons:
        return tr("Hide Desktop Icons");
    case NightLight:
        return tr("Night Light");
    case TrueTone:
        return tr("True Tone");
    }
    // Covers a value that none of the cases names.
    return {};
}

QString GlancesToggles::help(Row row)
{
    switch (row) {
    case DarkMode:
        return tr("Switch the desktop between light and dark appearance");
    case HideDesktopIcons:
        return tr("Hide the files and folders sitting on your desktop");
    case NightLight:
        return tr("Warm the display's colours for the evening");
    case TrueTone:
        return tr("Adapt display color to the ambient light (True Tone)");
    }
    return {};
}

QStringList GlancesToggles::icon(Row row)
{
    switch (row) {
    case DarkMode:
        return Lucide::moon();
    case HideDesktopIcons:
        return Lucide::eyeOff();
    case NightLight:
        return Lucide::sunMoon();
    case TrueTone:
        return Lucide::contrast();
    }
    return {};
}

QVariantList GlancesToggles::rowList() const
{
    QVariantList list;
    for (Row row : m_rows) {
        const bool on = available(row);
        // Only Dark Mode can be listed while unavailable, so only it needs a note; the note then
        // takes the place of the help text.
        const QString note = row == DarkMode && m_quickToggles ? m_quickToggles->darkModeNote() : QString();
        list.append(QVariantMap{{QStringLiteral("kind"), int(row)},
                                {QStringLiteral("label"), label(row)},
                                {QStringLiteral("help"), on ? help(row) : note},
                                {QStringLiteral("icon"), icon(row)},
                                {QStringLiteral("available"), on}});
    }
    return list;
}

void GlancesToggles::write(Row row, bool on)
{
    switch (row) {
    case DarkMode:
        return setDarkMode(on);
    case HideDesktopIcons:
        return setIconsHidden(on);
    case NightLight:
        return setNightLight(on);
    case TrueTone:
        return setTrueTone(on);
    }
}

void GlancesToggles::setDarkMode(bool dark)
{
    // Tested before anything is assigned, so a refused click leaves both the shown value and the
    // hold untouched.
    if (!m_quickToggles || !m_quickToggles->darkModeAvailable())
        return;
    // The switch shows the wish before the desktop has followed, and the hold keeps refresh() from
    // pulling it back to the old value meanwhile. Both are set before the request, so even a
    // completion that runs at once finds a hold to lift.
    assignDark(dark);
    assignFlipping(true);
    // Every completion reads the truth again and lifts the hold, the first of two quick
    // changes even while the second is still under way.
    m_quickToggles->setDarkMode(dark, [self = QPointer(this)] {
        // The completion can come after this object is destroyed, so the guarded pointer is tested
        // before any member is touched.
        if (!self || !self->m_quickToggles)
            return;
        self->assignDark(self->m_quickToggles->isDarkMode());
        self->assignFlipping(false);
    });
}

void GlancesToggles::setIconsHidden(bool hidden)
{
    if (!m_quickToggles)
        return;
    // Shown as asked without reading back; if the desktop did not take it, the next refresh()
    // corrects the switch.
    assign(m_iconsHidden, hidden, &GlancesToggles::iconsHiddenChanged);
    m_quickToggles->setDesktopIcons(hidden);
}

void GlancesToggles::setNightLight(bool on)
{
    if (!m_displayTuning)
        return;
    m_displayTuning->setNightLight(on);
    // What the desktop holds now: without night light the switch springs back to off.
    assign(m_nightLight, m_displayTuning->nightLightEnabled(), &GlancesToggles::nightLightChanged);
}

void GlancesToggles::setTrueTone(bool on)
{
    if (!m_displayTuning)
        return;
    m_displayTuning->setTrueTone(on);
    // The tuning's answer counts, not the wish: it reports True Tone as off, so asking for on
    // leaves the field false.
    assign(m_trueTone, m_displayTuning->trueToneEnabled(), &GlancesToggles::trueToneChanged);
}

void GlancesToggles::refresh()
{
    if (m_quickToggles) {
        // While a dark change is under way the desktop may still report the old value, and a timer
        // tick would make the switch jump back and forth.
        if (!m_darkModeFlipping)
            assignDark(m_quickToggles->isDarkMode());
        assign(m_iconsHidden, m_quickToggles->desktopIconsHidden(), &GlancesToggles::iconsHiddenChanged);
    }
    if (m_displayTuning) {
        assign(m_nightLight, m_displayTuning->nightLightEnabled(), &GlancesToggles::nightLightChanged);
        assign(m_trueTone, m_displayTuning->trueToneEnabled(), &GlancesToggles::trueToneChanged);
    }
}

void GlancesToggles::themeChanged()
{
    // The hold of a change under way does not apply: the desktop has spoken.
    if (m_quickToggles)
        assignDark(m_quickToggles->isDarkMode());
}

void GlancesToggles::assignDark(bool dark)
{
    assign(m_darkMode, dark, &GlancesToggles::darkModeChanged);
}

void GlancesToggles::assignFlipping(bool flipping)
{
    assign(m_darkModeFlipping, flipping, &GlancesToggles::darkModeFlippingChanged);
}

// The caller passes the signal that belongs to the field. An equal value sends nothing, so the
// repeating refresh does not wake bindings for no reason; otherwise the field is stored first, so
// a handler reads the new value.
void GlancesToggles::assign(bool &field, bool value, void (GlancesToggles::*changed)())
{
    if (field == value)
        return;
    field = value;
    Q_EMIT(this->*changed)();
}

void GlancesToggles::takeFeatures(FeatureRegistry &features)
{
    // When neither backend was set before, build() returns early after this call and can only
    // finish after the next one.
    setQuickToggles(features.get<QuickToggles>());
    setDisplayTuning(features.get<DisplayTuning>());
}
