/*
 * Couples the reminders store to a repeating check and to the sound and notch flash that follow
 * from it. Store signals and start() lead to update(), which creates or cancels the timer; the
 * timer runs tick(), which compares due dates with the clock and hands each fresh hit to flash().
 * The keys in m_alerted carry over from one tick to the next, and sleep() leaves them in place, so
 * waking does not announce the same due date again.
 */
#include "DueAlertMonitor.h"

#include "Clock.h"
#include "DS.h"
#include "EventSound.h"
#include "LiveActivityCoordinator.h"
#include "Views.h"

#include <QFont>
#include <QTextLayout>
#include <QUrl>

#include <algorithm>
#include <cmath>

const QString DueAlertMonitor::activityId = QStringLiteral("task-due");
const QString DueAlertMonitor::soundName = QStringLiteral("alarm-clock-elapsed");

DueAlertMonitor::DueAlertMonitor(RemindersStore *store, LiveActivityCoordinator *coordinator, Scheduler &scheduler,
                                 const Clock &clock, EventSound &sound, QObject *parent)
    : QObject(parent),
      m_store(store),
      m_coordinator(coordinator),
      m_scheduler(scheduler),
      m_clock(clock),
      m_sound(sound)
{
    if (m_store) {
        connect(m_store, &RemindersStore::accessChanged, this, &DueAlertMonitor::update);
        connect(m_store, &RemindersStore::remindersChanged, this, &DueAlertMonitor::update);
    }
}

DueAlertMonitor::~DueAlertMonitor() = default;

void DueAlertMonitor::invalidateTimer()
{
    // Returning early keeps timerChanged tied to real changes of isTimerRunning.
    if (!m_timer.isActive())
        return;
    m_timer.cancel();
    Q_EMIT timerChanged();
}

void DueAlertMonitor::sleep()
{
    // Cleared before the timer goes: store signals still arrive while asleep, and update() must
    // ignore them instead of starting a new timer.
    m_running = false;
    invalidateTimer();
}

void DueAlertMonitor::start()
{
    m_running = true;
    if (m_store && m_store->access() != RemindersStore::Access::Granted && m_store->sourceAccessGranted())
        m_store->start(); // loads in the background; remindersChanged brings the first check
    update();
}

bool DueAlertMonitor::hasSomethingToWatch() const
{
    if (!m_store || m_store->access() != RemindersStore::Access::Granted)
        return false;
    const auto &reminders = m_store->reminders();
    return std::any_of(reminders.begin(), reminders.end(), [](const auto &r) { return !r.completed && r.due; });
}

void DueAlertMonitor::update()
{
    if (!m_running)
        return;
    if (!hasSomethingToWatch()) {
        invalidateTimer();
        return;
    }
    // A running timer is left alone, so frequent store changes do not keep restarting the
    // interval. A reminder added meanwhile waits for the next tick.
    if (m_timer.isActive())
        return;
    m_timer = m_scheduler.every(checkInterval, [this] { tick(); });
    Q_EMIT timerChanged();
    tick();
}

double DueAlertMonitor::wingWidthFor(const QString &title)
{
    // Laid out as DueAlertTrailing.qml lays it out: 11 px, demi-bold, in the design's family,
    // with design metrics (a Text drawn by Qt's own renderer measures so).
    QFont font(DS::fontFamily());
    font.setPointSizeF(DS::pt(11));
    font.setWeight(QFont::DemiBold);
    // A title from a task file may be very long; a prefix already fills the widest wing.
    QTextLayout layout(title.left(titleLayoutLimit), font);
    QTextOption option;
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    // Rounded up so that a fraction of a pixel does not cut the title. A text of 70.2 becomes 71,
    // plus 18 of margins gives 89; 40 gives 58, raised to 78; 200 gives 218, lowered to 150.
    const double text = std::ceil(line.isValid() ? line.naturalTextWidth() : 0);
    return std::clamp(text + titleMargins, narrowestWing, widestWing);
}

QString DueAlertMonitor::alertKey(const RemindersStore::Reminder &reminder)
{
    // Whole seconds, the fraction cut toward zero (also before 1970).
    const qint64 seconds = reminder.due ? reminder.due->toMSecsSinceEpoch() / 1000 : 0;
    // The due time is part of the key, so a reminder moved to another time can be announced again.
    return reminder.id + QLatin1Char('-') + QString::number(seconds);
}

void DueAlertMonitor::tick()
{
    if (!m_store || !m_store->sourceAccessGranted())
        return;
    const QDateTime now = m_clock.now();
    const QList<RemindersStore::Reminder> reminders = m_store->reminders();
    for (const auto &reminder : reminders) {
        if (reminder.completed || !reminder.due)
            continue;
        const double late = double(reminder.due->msecsTo(now)) / 1000.0;
        // With the window at 120 s, a reminder due at 12:00:00 is announced at 12:01:59 but no
        // longer at 12:02:00; one still ahead has a negative value and waits.
        if (late < 0 || late >= alertWindow)
            continue;
        const QString key = alertKey(reminder);
        if (m_alerted.contains(key))
            continue;
        m_alerted.insert(key);
        flash(reminder);
    }
    if (m_alerted.size() > alertedLimit)
        m_alerted.clear();
}

void DueAlertMonitor::flash(const RemindersStore::Reminder &reminder)
{
    // Played before the coordinator is checked, so the alert is still heard without a notch to
    // show it in.
    m_sound.play(soundName);
    if (!m_coordinator)
        return;
    LiveActivity activity;
    activity.id = activityId;
    activity.priority = priority;
    activity.wingWidth = wingWidthFor(reminder.title);
    activity.leading = {Views::url(QStringLiteral("todo"), QStringLiteral("DueAlertLeading")), {}};
    activity.trailing = {
        Views::url(QStringLiteral("todo"), QStringLiteral("DueAlertTrailing")),
        {{QStringLiteral("title"), reminder.title}, {QStringLiteral("room"), activity.wingWidth - titleMargins}}};
    m_coordinator->flash(activity, flashDuration);
}
