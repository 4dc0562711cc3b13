/*
 * Keeps the models behind the registered parts watched while the screen is shown. setParts chooses
 * the targets, setShown the state, and update passes that state on once construction is complete.
 */
#include "GlancesViewModel.h"

GlancesViewModel::GlancesViewModel(QObject *parent) : QObject(parent) {}

GlancesViewModel::GlancesViewModel(GlancesParts *parts, QObject *parent) : QObject(parent)
{
    setParts(parts);
    // No QML engine completes an object built this way, so it counts as complete here; otherwise
    // setShown would not start the watches.
    m_complete = true;
}

GlancesViewModel::~GlancesViewModel()
{
    m_watches.setActive(false);
}

void GlancesViewModel::componentComplete()
{
    m_complete = true;
    update();
}

void GlancesViewModel::takeFeatures(FeatureRegistry &features)
{
    setParts(features.get<GlancesParts>());
}

void GlancesViewModel::setParts(GlancesParts *parts)
{
    if (parts == m_parts)
        return;
    m_parts = parts;
    m_watches.setTargets(parts ? parts->watched() : QList<Watchable *>());
    Q_EMIT partsChanged();
}

void GlancesViewModel::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    Q_EMIT shownChanged();
    update();
}

void GlancesViewModel::update()
{
    if (m_complete)
        m_watches.setActive(m_shown);
}
