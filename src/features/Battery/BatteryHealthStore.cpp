#include "BatteryHealthStore.h"

#include "BackgroundRunner.h"
#include "SysfsBattery.h"
#include "UPowerClient.h"

#include <QPointer>

BatteryHealthStore::BatteryHealthStore(UPowerClient &upower, Scheduler &scheduler,
                                       std::shared_ptr<BackgroundRunner> background, QString sysfsRoot,
                                       QObject *parent)
    : QObject(parent),
      m_upower(upower),
      m_scheduler(scheduler),
      m_background(std::move(background)),
      m_sysfsRoot(std::move(sysfsRoot))
{}

BatteryHealthStore::~BatteryHealthStore() = default;

void BatteryHealthStore::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    if (!shown) {
        m_timer = {};
        ++m_generation;
        return;
    }
    m_upower.start();
    readNow();
    m_timer = m_scheduler.every(interval, [this] { readNow(); });
}

void BatteryHealthStore::readNow()
{
    ++m_reads;
    const quint64 generation = ++m_generation;
    if (const auto battery = m_upower.internalBattery()) {
        publish(BatteryHealth::read(BatteryHealth::fromUPower(*battery, m_upower.state().onAC)));
        return;
    }
    QPointer<BatteryHealthStore> self(this);
    m_background->run([self, generation, root = m_sysfsRoot]() -> BackgroundRunner::MainPart {
        const BatteryInfo info = BatteryHealth::read(SysfsBattery::read(root));
        return [self, generation, info] {
            if (self && generation == self->m_generation)
                self->publish(info);
        };
    });
}

void BatteryHealthStore::publish(const BatteryInfo &info)
{
    if (info == m_info)
        return;
    m_info = info;
    Q_EMIT infoChanged();
}
