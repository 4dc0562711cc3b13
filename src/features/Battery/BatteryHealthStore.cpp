/*
 * While shown, publishes the power monitor's battery at once, on a timer and whenever a battery
 * read completes, signalling only a changed record.
 */
#include "BatteryHealthStore.h"

#include "PowerMonitor.h"

BatteryHealthStore::BatteryHealthStore(PowerMonitor &power, Scheduler &scheduler, QObject *parent)
    : QObject(parent), m_power(power), m_scheduler(scheduler)
{}

BatteryHealthStore::~BatteryHealthStore() = default;

void BatteryHealthStore::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    if (!shown) {
        m_timer = {};
        disconnect(m_kernelAnswers);
        return;
    }
    m_power.start();
    // Connected before readNow() asks for a read, so its answer is not missed.
    m_kernelAnswers = connect(&m_power, &PowerMonitor::batteryRead, this,
                              [this] { publish(BatteryHealth::read(m_power.battery())); });
    readNow();
    m_timer = m_scheduler.every(interval, [this] { readNow(); });
}

void BatteryHealthStore::readNow()
{
    ++m_reads;
    // Shows what the monitor already holds; the read requested next reports through batteryRead.
    publish(BatteryHealth::read(m_power.battery()));
    m_power.readBattery();
}

void BatteryHealthStore::publish(const BatteryInfo &info)
{
    if (info == m_info)
        return;
    m_info = info;
    Q_EMIT infoChanged();
}
