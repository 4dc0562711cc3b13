/*
 * Owns the parts of the tasks view and gives them one shared store, clock and locale where they
 * need them. setStore passes a store on to the parts and then signals it.
 */
#include "TasksSegmentState.h"

#include "design/FrameTicker.h"

TasksSegmentState::TasksSegmentState(QObject *parent)
    : TasksSegmentState(nullptr, FrameTicker::defaultScheduler(), FrameTicker::defaultClock(),
                        QTimeZone::systemTimeZone(), QLocale(), parent)
{}

// Members are built in the order of their declaration: m_newList takes m_addBar, and m_cards takes
// both, so that order must stay.
TasksSegmentState::TasksSegmentState(RemindersStore *store, Scheduler &scheduler, const Clock &clock, QTimeZone zone,
                                     QLocale locale, QObject *parent)
    : QObject(parent),
      m_addBar(scheduler, clock, zone, locale, this),
      m_newList(m_addBar, scheduler, this),
      m_cards(m_addBar, m_newList, clock, zone, this),
      m_list(scheduler, clock, locale, this),
      m_trash(clock, this)
{
    setStore(store);
}

TasksSegmentState::~TasksSegmentState() = default;

void TasksSegmentState::setStore(RemindersStore *store)
{
    if (store == m_store)
        return;
    m_store = store;
    m_trash.setStore(store);
    m_addBar.setStore(store);
    m_newList.setStore(store);
    m_cards.setStore(store);
    m_list.setStore(store);
    // Emitted last, so a receiver finds the parts already on the new store.
    Q_EMIT storeChanged();
}

void TasksSegmentState::start()
{
    if (m_store)
        m_store->start();
}
