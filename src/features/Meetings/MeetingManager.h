#pragma once

#include "AppFeature.h"
#include "CalendarStore.h"
#include "EventInfo.h"
#include "EventListModel.h"
#include "FeatureRegistry.h"
#include "ManualMeetingsFile.h"
#include "Meeting.h"
#include "Scheduler.h"
#include "StoreDocument.h"

#include <QColor>
#include <QVariantList>
#include <QList>
#include <QObject>
#include <QSet>
#include <QTimeZone>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class Clock;
class LiveActivityCoordinator;
#include "UrlOpener.h"

// The meetings model: the timed calendar events of the coming day and the meetings added by
// hand, merged every 15 s (and on every calendar change) into one list sorted by start, and
// from it the meeting with a join link that is under way or starts within 15 minutes, shown
// in the closed notch as the notice "meeting". Owns meetings.json. Main thread only; the
// calendars are read in the background by the CalendarStore.
class MeetingManager : public QObject, public AppFeature {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool hasCurrent READ hasCurrent NOTIFY currentChanged)
    Q_PROPERTY(Meeting current READ currentOrEmpty NOTIFY currentChanged)
    // CalendarAccess as an int: 0 unknown, 1 granted, 2 denied.
    Q_PROPERTY(int calendarAccess READ calendarAccessValue NOTIFY calendarAccessChanged)
    // `upcomingEvents` as rows keyed by id, changed in place on every merge.
    Q_PROPERTY(EventListModel *upcomingList READ upcomingList CONSTANT)
    // Why the last Join or Open Folder did not open, naming the link or the folder; empty when
    // it opened (each new one clears it).
    Q_PROPERTY(QString openProblem READ openProblem NOTIFY openProblemChanged)
    // Why the last Join of the current meeting did not open, naming the link; empty while none
    // failed (a new Join, or another meeting, clears it).
    Q_PROPERTY(QString joinProblem READ joinProblem NOTIFY joinProblemChanged)
    // The calendars folder, and whether it is there (the card then says it holds no calendar).
    Q_PROPERTY(QString calendarFolder READ calendarFolder NOTIFY calendarFolderChanged)
    Q_PROPERTY(bool calendarFolderExists READ calendarFolderExists NOTIFY calendarFolderChanged)

public:
    using Meeting = ::Meeting;
    using ManualMeeting = ::ManualMeeting;
    using CalendarAccess = ::CalendarAccess;

    using EventInfo = ::EventInfo;

    struct Environment {
        CalendarStore &calendars;
        UrlOpener &opener;
        Scheduler &scheduler;
        const Clock &clock;
        QString file; // meetings.json
        QTimeZone zone = QTimeZone::systemTimeZone(); // the user's days
    };

    static constexpr double refreshInterval = 15.0;
    static constexpr double leadTime = 900.0;
    static constexpr int upcomingLimit = 30;
    static constexpr qint64 cleanupAge = 604800;

    MeetingManager(Environment environment, LiveActivityCoordinator *coordinator, QObject *parent = nullptr);
    ~MeetingManager() override;
    static MeetingManager *create(QQmlEngine *engine, QJSEngine *)
    {
        return FeatureRegistry::singleton<MeetingManager>(engine);
    }
    // meetings.json in the support folder.
    static QString standardPath();
    // The file the store owns.
    const QString &file() const { return m_document.path(); }

    // Begins refreshing: the calendars' changes, a first refresh, and every 15 s while there
    // is something to show (a calendar or a manual meeting). Idempotent.
    void start() override;
    // The 15 s refresh pauses while asleep; waking refreshes at once.
    void sleep() override;
    void wake() override;
    // Stops refreshing, clears the current meeting and its notice; a refresh under way is
    // dropped. Every change to meetings.json is already written when it happens.
    void stop();
    // At quit: stops, and writes the meetings made by hand when a change of them is not on disk.
    void flush() override;
    bool hasUnsavedManualMeetings() const { return m_document.hasUnsavedChanges(); }
    bool isRunning() const { return m_running; }

    const std::optional<Meeting> &current() const { return m_current; }
    bool hasCurrent() const { return m_current.has_value(); }
    Meeting currentOrEmpty() const { return m_current.value_or(Meeting{}); }
    const QList<EventInfo> &upcomingEvents() const { return m_upcoming; }
    const QList<ManualMeeting> &manualMeetings() const { return m_manual; }
    CalendarAccess calendarAccess() const { return m_access; }
    int calendarAccessValue() const { return int(m_access); }

    EventListModel *upcomingList() { return &m_upcomingList; }
    QString openProblem() const { return m_openProblem; }
    QString joinProblem() const { return m_joinProblem; }
    QString calendarFolder() const;
    bool calendarFolderExists() const;

    // Opens the current meeting's join link; `done` gets how it ended, later when the opener
    // tells it later (refused at once without a current meeting or with a link not for the web).
    void join(OpenDone done = {});
    // Opens a row's link in the browser when it is http or https (any case); false otherwise.
    Q_INVOKABLE bool openLink(const QString &link);
    // The file manager on the calendars folder (made first when missing).
    Q_INVOKABLE void openCalendarFolder();

    // Each saves meetings.json and refreshes. An update of an unknown id changes nothing; a
    // delete of an id that is no UUID does nothing.
    QUuid addManualMeeting(const QString &title, const QDateTime &start, qint64 durationMinutes,
                           const std::optional<QString> &link);
    void updateManualMeeting(const QUuid &id, const QString &title, const QDateTime &start, qint64 durationMinutes,
                             const std::optional<QString> &link);
    void deleteManualMeeting(const QString &id);

    // The days of the month of `inMonthOf` (in the model's zone) that a calendar event covers.
    // `done` runs later on the main thread, once.
    void eventDays(const QDateTime &inMonthOf, std::function<void(QSet<int>)> done);
    // The calendar events and manual meetings of the day of `on`: all-day rows first, then by
    // start. `done` runs later on the main thread, once.
    void events(const QDateTime &on, std::function<void(QList<EventInfo>)> done);
    // The same for QML: each returns a ticket and answers later through eventDaysAnswered
    // (day numbers, ascending) or eventsAnswered (rows as maps with EventListModel's roles)
    // with that ticket, so a caller keeps only the answer to its latest question.
    Q_INVOKABLE int requestEventDays(const QDateTime &inMonthOf);
    Q_INVOKABLE int requestEvents(const QDateTime &on);
    static QVariantMap rowMap(const EventInfo &event);

    // The row of a manual meeting.
    static EventInfo eventInfo(const ManualMeeting &meeting);
    // Joinable from 120 s before the start (inclusive) to the end (exclusive).
    static bool isJoinable(const QDateTime &start, const QDateTime &end, const QDateTime &at);
    // Whole seconds from 2001-01-01 00:00:00 UTC, truncated toward zero.
    static qint64 referenceSeconds(const QDateTime &at);
    // Trimmed of white space; nothing when nothing is left.
    static std::optional<QString> normalizedLink(const std::optional<QString> &link);

Q_SIGNALS:
    void openProblemChanged();
    void joinProblemChanged();
    // Opening the calendars folder may have made it (also on each change of access).
    void calendarFolderChanged();
    void currentChanged();
    // On every merge, changed or not.
    void upcomingEventsChanged();
    void manualMeetingsChanged();
    void calendarAccessChanged();
    // The calendars changed (relayed from the store, on the main thread): views that hold
    // answers of eventDays() or events() ask again.
    void calendarChanged();
    void eventDaysAnswered(int ticket, const QVariantList &days);
    void eventsAnswered(int ticket, const QVariantList &rows);

private:
    void load();
    void saveManual();
    void refresh();
    void merge(const QDateTime &now, const CalendarAnswer &answer);
    void apply(const std::optional<Meeting> &meeting);
    void setAccess(CalendarAccess access);
    void setJoinProblem(const QString &problem);
    // Opens through the opener; its failure becomes `openProblem`.
    void open(OpenTarget target, const QString &where, const std::function<void(OpenDone)> &opening);
    void updateTimer();
    EventInfo calendarRow(const CalendarOccurrence &occurrence) const;

    Environment m_env;
    LiveActivityCoordinator *m_coordinator;
    std::optional<Meeting> m_current;
    QList<EventInfo> m_upcoming;
    EventListModel m_upcomingList;
    int m_lastTicket = 0;
    QList<ManualMeeting> m_manual;
    StoreDocument m_document;
    CalendarAccess m_access = CalendarAccess::unknown;
    QString m_openProblem;
    OpenTarget m_openProblemTarget = OpenTarget::link;
    QString m_joinProblem;
    std::optional<QString> m_publishedKey;
    bool m_running = false;
    bool m_asleep = false;
    quint64 m_runGeneration = 0;
    TaskHandle m_timer;
};
