#include "DisplayTuning.h"

DisplayTuning::DisplayTuning(const QString &nightLightSchema, QObject *parent)
    : QObject(parent), m_nightLight(nightLightSchema, QStringLiteral("night-light-enabled"))
{
}

bool DisplayTuning::nightLightEnabled() const
{
    return m_nightLight.boolValue(false);
}

bool DisplayTuning::setNightLight(bool enabled)
{
    return m_nightLight.setValue(enabled);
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
        if (key->isAvailable() && key->value().typeId() == QMetaType::Bool) {
            m_key = std::move(key);
            return;
        }
    }
}

DesktopIcons::~DesktopIcons() = default;

bool DesktopIcons::isHidden() const
{
    return m_key && !m_key->boolValue(true);
}

bool DesktopIcons::setHidden(bool hidden)
{
    return m_key && m_key->setValue(!hidden);
}
