#pragma once

#include "AppFeature.h"
#include "RemindersStore.h"
#include "Scheduler.h"

#include <QObject>
#include <QSet>
#include <QString>

class Clock;
class EventSound;
class LiveActivityCoordinator;

// Announces a reminder as it falls due: every 30 s it walks the reminders store's list and,
// for an incomplete reminder due within the last two minutes and not yet announced, plays
// "alarm-clock-elapsed" and flashes "task-due" in the closed notch for 10 s. Reads only what
// the store holds. The check runs only while there is something it could announce (access to
// the reminders and an incomplete one with a due date); it starts, with a check at once, when
// the store's list first holds one. Main thread only.
class DueAlertMonitor : public QObject, public AppFeature {
    Q_OBJECT
    Q_PROPERTY(bool isTimerRunning READ isTimerRunning NOTIFY timerChanged)

public:
    static constexpr double checkInterval = 30.0;
    static constexpr double alertWindow = 120.0;
    static constexpr double flashDuration = 10.0;
    static constexpr int priority = 78;
    // The wings' width: the notices' usual 78, wider for a title that needs it, up to 150.
    static constexpr double narrowestWing = 78.0;
    static constexpr double widestWing = 150.0;
    // Characters of a title laid out to find its wing: far more than the widest wing shows.
    static constexpr qsizetype titleLayoutLimit = 400;
    // The trailing wing keeps 12 from its outer end (the notch's drawn edge) and 6 from the notch.
    static constexpr double titleMargins = 12.0 + 6.0;
    static constexpr int alertedLimit = 200;
    static const QString activityId;
    static const QString soundName;

    DueAlertMonitor(RemindersStore *store, LiveActivityCoordinator *coordinator, Scheduler &scheduler,
                    const Clock &clock, EventSound &sound, QObject *parent = nullptr);
    ~DueAlertMonitor() override;

    bool isTimerRunning() const { return m_timer.isActive(); }
    void invalidateTimer();

    // Runs the checks while they have something to watch (see above); starts the store when it
    // has not been granted access yet. Idempotent.
    void start() override;
    void sleep() override;
    void wake() override { start(); }
    void flush() override { sleep(); }

    // The wings' width for a title drawn as the trailing wing draws it: the whole title with
    // its margins, between the narrowest and widest wing (a longer title is cut with "…").
    static double wingWidthFor(const QString &title);
    // "<id>-<whole seconds since 1970 of the due date>".
    static QString alertKey(const RemindersStore::Reminder &reminder);
    int alertedCount() const { return int(m_alerted.size()); }

Q_SIGNALS:
    void timerChanged();

private:
    void update();
    bool hasSomethingToWatch() const;
    void tick();
    void flash(const RemindersStore::Reminder &reminder);

    RemindersStore *m_store;
    LiveActivityCoordinator *m_coordinator;
    Scheduler &m_scheduler;
    const Clock &m_clock;
    EventSound &m_sound;
    TaskHandle m_timer;
    bool m_running = false;
    QSet<QString> m_alerted;
};
