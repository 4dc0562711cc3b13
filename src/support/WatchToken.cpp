/*
 * Holds at most one claim on an object chosen from QML, as long as that object is set and the item
 * is active. Both setters drop an unchanged value, announce a new one, then leave update() to swap
 * the claim.
 */
#include "WatchToken.h"

#include "Log.h"

void WatchWhileShown::setTarget(QObject *target)
{
    if (m_target == target)
        return;
    m_target = target;
    Q_EMIT targetChanged();
    update();
}

void WatchWhileShown::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    Q_EMIT activeChanged();
    update();
}

void WatchWhileShown::update()
{
    const bool wasWatching = m_token.isActive();
    // Let go before watching again, so a model handed over counts one watcher, not two.
    m_token.reset();
    if (m_target && m_active) {
        if (auto *watchable = qobject_cast<Watchable *>(m_target.data()))
            m_token = watchable->watch();
        else
            Log::write(
                QStringLiteral("%1 cannot be watched").arg(QString::fromLatin1(m_target->metaObject()->className())));
    }
    // Going from one watchable target to another emits nothing, since the token is active before
    // and after.
    if (wasWatching != m_token.isActive())
        Q_EMIT watchingChanged();
}
