#pragma once

#include "ActiveApplicationSource.h"
#include "AppIconImages.h"
#include "AppFeature.h"
#include "FeatureRegistry.h"
#include "KeyedListModel.h"
#include "Scheduler.h"
#include "ScreenTimeSummary.h"
#include "StoreDocument.h"
#include "UsageStore.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QTimeZone>
#include <QtQml/qqmlregistration.h>

#include <optional>

class Clock;
class SleepWakeEvents;

// Counts, on this computer only, the seconds each application is frontmost per local day while
// the user is at it, and the switches between applications; keeps today and the 30 days before
// in usage.json and publishes today's figures. Runs from start() to quit: every 30 s and at each
// switch the time since the last credit goes to the frontmost application (cut at the last
// input when idle longer than 120 s, split at local midnights). Nothing is credited while the
// screens sleep, the system sleeps or the session is switched away; each cause is kept apart,
// so the end of one while another lasts resumes nothing. The 30 s timer runs only while an
// application is timed (not paused, something frontmost); besides it, one wake just past each
// local midnight turns the figures to the new day. Main thread only.
class ScreenTimeTracker : public QObject, public AppFeature {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool hasUsage READ hasUsage NOTIFY todayChanged)
    Q_PROPERTY(int switchCount READ switchCount NOTIFY switchCountChanged)
    Q_PROPERTY(QString switchesText READ switchesText NOTIFY switchCountChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY todayChanged)
    // Rows: category (key), name, color, duration.
    Q_PROPERTY(KeyedListModel *categories READ categoriesModel CONSTANT)
    // The first four of today: bundleID (key), name, iconName, color, seconds, duration.
    Q_PROPERTY(KeyedListModel *ranking READ rankingModel CONSTANT)
    // The donut's segments, in the categories' order: {color, value}.
    Q_PROPERTY(QVariantList donutSegments READ donutSegments NOTIFY todayChanged)
    Q_PROPERTY(double largestSeconds READ largestSeconds NOTIFY todayChanged)
    // What the empty view says under its title: how usage comes to be recorded, or why it
    // never will be in this session.
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT)

public:
    static constexpr double idleThreshold = 120;
    static constexpr int retainDays = 30;
    static constexpr double flushInterval = 30;
    // How long after a local midnight the new day is shown: past it, whatever the clocks' drift.
    static constexpr double dayStartMargin = 1;

    struct Backends {
        ActiveApplicationSource &applications;
        IdleTime &idle;
        SleepWakeEvents &sleepWake;
    };
    enum class Pause { screens = 1, system = 2, session = 4 };

    // `zone`: where local days begin and end (the system's in the program).
    ScreenTimeTracker(Backends backends, Scheduler &scheduler, const Clock &clock, QString path, QTimeZone zone,
                      QObject *parent = nullptr);
    ~ScreenTimeTracker() override;
    static ScreenTimeTracker *create(QQmlEngine *engine, QJSEngine *)
    {
        return FeatureRegistry::singleton<ScreenTimeTracker>(engine);
    }
    // usage.json in the support folder's ScreenTime folder.
    static QString standardPath();
    const QString &file() const { return m_document.path(); }

    // Loads the file, drops days older than 30 days, starts watching and the 30 s flush (once).
    void start() override;
    // At quit: credits up to now and writes what is not on disk yet.
    void flush() override;

    // Today, largest first, those of at least one second, each at most the day's length.
    const QList<AppUsage> &today() const { return m_today; }
    // Today's total as every view shows it: never more than the day.
    double totalSeconds() const { return ScreenTimeSummary::total(m_today, m_dayLength); }
    int switchCount() const { return m_switchCount; }
    bool hasUsage() const { return !m_today.isEmpty(); }
    QString switchesText() const;
    QString totalText() const;
    QString emptyText() const;
    KeyedListModel *categoriesModel() const { return m_categories; }
    KeyedListModel *rankingModel() const { return m_ranking; }
    QVariantList donutSegments() const;
    double largestSeconds() const { return m_today.isEmpty() ? 0 : m_today.first().seconds; }
    // A ranking bar's width in `available` points.
    Q_INVOKABLE double barWidth(double available, double seconds) const;
    // The application's icon: its entry's (a theme name or a path), else the name of its window's
    // own picture among windowIcons(); empty when nothing is known of one.
    QString iconName(const QString &bundleID) const;
    // The window pictures of applications without an entry icon, as the source read them at their
    // activation; in memory only. The catalog shares it so the icon provider finds them.
    AppIconImages &windowIcons() const { return *m_windowIcons; }

    const UsageStore &store() const { return m_store; }
    // The day key of now.
    QString todayKey() const;
    std::optional<QString> currentBundleID() const { return m_current; }
    bool isStarted() const { return m_started; }
    bool isPaused() const { return m_paused != 0; }
    bool isTicking() const { return m_tick.isActive(); }
    const QTimeZone &zone() const { return m_zone; }
    // The local days now begin and end in `zone`: the time up to now is credited in the old
    // one, then the figures and the midnight wake follow the new one.
    void setZone(const QTimeZone &zone);
    bool hasUnsavedChanges() const { return m_document.hasUnsavedChanges(); }
    bool isWriting() const { return m_document.isWriting(); }

    // Credits the interval from the last credit to `now` (the 30 s tick, switches, pauses).
    void flushAt(const QDateTime &now);
    // The same up to the clock's now.
    void flushNow();
    // Another application became frontmost (the source's notice): the one before is credited up
    // to now and the switch is counted.
    void activated(const ActiveApplication &application) { switchTo(application, true); }

Q_SIGNALS:
    void todayChanged();
    void switchCountChanged();

private:
    void load();
    void prune();
    void publish();
    void switchTo(const ActiveApplication &application, bool count);
    void pause(Pause cause);
    void resume(Pause cause);
    void updateTicking();
    // Arms the one wake just past the zone's next midnight (the monotonic scheduler stands still
    // while the machine sleeps, so it is armed again at each wake).
    void armDayStart();
    void dayStarted();
    // A wake of the screens, the system or the session: a day that began meanwhile shows now.
    void woke();
    std::optional<ActiveApplication> known(const QString &bundleID) const;

    ActiveApplicationSource &m_applications;
    IdleTime &m_idle;
    SleepWakeEvents &m_sleepWake;
    Scheduler &m_scheduler;
    const Clock &m_clock;
    QTimeZone m_zone;
    UsageStore m_store;
    StoreDocument m_document;

    QList<AppUsage> m_today;
    double m_dayLength = 24 * 3600;
    int m_switchCount = 0;
    std::optional<QString> m_current;
    QDateTime m_segmentStart;
    int m_paused = 0;
    bool m_started = false;
    // What the activations of this run said of each application (its name, icon, categories).
    QHash<QString, ActiveApplication> m_seen;
    AppIconImages *m_windowIcons;
    TaskHandle m_tick;
    TaskHandle m_dayStart;
    // The day the armed wake was computed in.
    QString m_armedDay;
    KeyedListModel *m_categories;
    KeyedListModel *m_ranking;
};
