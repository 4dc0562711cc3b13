/*
 * Turns clicks into a confirmation: the first arms and starts a timed disarm, and one that comes
 * while armed emits confirmed().
 */
#include "ConfirmPillState.h"

ConfirmPillState::ConfirmPillState(QObject *parent) : ConfirmPillState(QtScheduler::shared(), parent) {}

ConfirmPillState::ConfirmPillState(Scheduler &scheduler, QObject *parent) : QObject(parent), m_scheduler(scheduler) {}

QString ConfirmPillState::toolTip() const
{
    return m_armed ? tr("Click again to confirm") : tr("Requires a second click to confirm");
}

void ConfirmPillState::click()
{
    if (!m_armed) {
        setArmed(true);
        // Overwriting the handle cancels any earlier disarm.
        m_disarm = m_scheduler.after(disarmDelay, [this] { setArmed(false); });
        return;
    }
    m_disarm.cancel();
    // Disarming comes before the signal, so a handler of confirmed() finds the pill unarmed and a
    // click made from it arms again.
    setArmed(false);
    Q_EMIT confirmed();
}

void ConfirmPillState::setArmed(bool armed)
{
    if (m_armed == armed)
        return;
    m_armed = armed;
    Q_EMIT armedChanged();
}
