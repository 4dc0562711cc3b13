/*
 * Maps night light to whichever desktop service applies it, and desktop icons to the first usable
 * settings key. GNOME is asked before KDE in reads and writes alike, so both go to the same
 * service. Availability is worked out anew at each call from the services running then, and a
 * write that no service can take returns false.
 */
#include "DisplayTuning.h"

#include "DesktopAppearance.h"
#include "KWinNightColor.h"

DisplayTuning::DisplayTuning(const QString &nightLightSchema, const DesktopAppearance *appearance, QObject *parent)
    : QObject(parent), m_nightLight(nightLightSchema, QStringLiteral("night-light-enabled")), m_appearance(appearance)
{
    if (!m_appearance)
        return;
    connect(m_appearance, &DesktopAppearance::servicesChanged, this, &DisplayTuning::availabilityChanged);
    if (KWinNightColor *kwin = m_appearance->nightColor()) {
        // Set up or not in KDE's settings decides availability; running is the state.
        connect(kwin, &KWinNightColor::changed, this,
                [this, enabled = kwin->isPresent() && kwin->isEnabled()]() mutable {
                    KWinNightColor *k = m_appearance->nightColor();
                    const bool now = k->isPresent() && k->isEnabled();
                    // The lambda keeps the last availability between notices. If Night Color
                    // merely starts or stops running, now equals enabled and stateChanged goes out
                    // alone; if it is switched off in KDE's settings, availabilityChanged goes out
                    // first.
                    if (now != enabled) {
                        enabled = now;
                        Q_EMIT availabilityChanged();
                    }
                    Q_EMIT stateChanged();
                });
    }
}

bool DisplayTuning::gnome() const
{
    // The key alone is not enough: the schema can be installed while no colour daemon runs to act
    // on it.
    return m_appearance && m_appearance->services().gnomeColor && m_nightLight.isAvailable();
}

bool DisplayTuning::kde() const
{
    const KWinNightColor *kwin = m_appearance ? m_appearance->nightColor() : nullptr;
    return kwin && kwin->isPresent() && kwin->isEnabled();
}

bool DisplayTuning::nightLightAvailable() const
{
    return gnome() || kde();
}

QString DisplayTuning::nightLightNote() const
{
    if (nightLightAvailable())
        return {};
    const KWinNightColor *kwin = m_appearance ? m_appearance->nightColor() : nullptr;
    // kde() has already failed here, so a KWin that is present can only be one whose Night Color
    // is not enabled.
    if (kwin && kwin->isPresent())
        return tr("Night Color is off in KDE's settings");
    return tr("Unavailable: no colour service on this desktop applies night light");
}

bool DisplayTuning::nightLightEnabled() const
{
    if (gnome())
        return m_nightLight.boolValue(false);
    // kde() must come first: it proves that the appearance and its night colour are not null
    // before they are used.
    return kde() && m_appearance->nightColor()->isRunning();
}

bool DisplayTuning::setNightLight(bool enabled)
{
    if (gnome())
        return m_nightLight.setValue(enabled);
    return kde() && m_appearance->nightColor()->setOn(enabled);
}

QList<DesktopIcons::Candidate> DesktopIcons::standardCandidates()
{
    return {{QStringLiteral("org.nemo.desktop"), QStringLiteral("show-desktop-icons")},
            {QStringLiteral("org.mate.background"), QStringLiteral("show-desktop-icons")}};
}

DesktopIcons::DesktopIcons(const QList<Candidate> &candidates)
{
    for (const Candidate &candidate : candidates) {
        auto key = std::make_unique<GSettingsKey>(candidate.schema, candidate.key);
        // A key that exists but holds something other than a bool is passed over and the next
        // candidate tried. With no match m_key stays empty, which means unavailable.
        if (key->isAvailable() && key->value().typeId() == QMetaType::Bool) {
            m_key = std::move(key);
            return;
        }
    }
}

DesktopIcons::~DesktopIcons() = default;

bool DesktopIcons::isHidden() const
{
    // The key stores shown and this class speaks of hidden, so reading and writing both negate.
    // The fallback true reads as not hidden.
    return m_key && !m_key->boolValue(true);
}

bool DesktopIcons::setHidden(bool hidden)
{
    return m_key && m_key->setValue(!hidden);
}
