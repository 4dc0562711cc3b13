#pragma once

#include "KeyedListModel.h"
#include "MeetingManager.h"
#include "RemindersStore.h"
#include "TakesFeatures.h"

#include <QColor>
#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QTimeZone>
#include <QtQml/qqmlregistration.h>
#include <optional>

class Clock;

// The day-progress screen's timeline: today's events of the meetings model and today's (or
// undated) reminders of the reminders store on one list ordered by time, and the summary beside
// it (today's weekday and date, reminders done of total, the counts). Owns nothing and writes nothing but
// the store's start(): the view makes one per visit (QML: `DayProgressModel {}`, both
// models from its engine) and it follows both models' publications; the
// rows are keyed by id and updated in place, so an expanded row stays expanded. Main thread only.
class DayProgressModel : public QObject, public TakesFeatures<DayProgressModel> {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(MeetingManager *meetings READ meetings NOTIFY sourcesChanged)
    Q_PROPERTY(RemindersStore *reminders READ reminders NOTIFY sourcesChanged)
    // Roles itemId, timeText, title, kindText, done, soon, nodeColor.
    Q_PROPERTY(KeyedListModel *items READ itemsModel CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(int done READ doneCount NOTIFY changed)
    Q_PROPERTY(int total READ totalCount NOTIFY changed)
    Q_PROPERTY(double fraction READ fraction NOTIFY changed)
    Q_PROPERTY(int eventCount READ eventCount NOTIFY changed)
    // Today on two lines, each in the locale's words: "Wednesday" over "September 30". One line
    // of both ("Wednesday, Sep 30") is wider than the summary's column in many locales.
    Q_PROPERTY(QString weekdayText READ weekdayText NOTIFY changed)
    Q_PROPERTY(QString dayText READ dayText NOTIFY changed)
    Q_PROPERTY(QString progressText READ progressText NOTIFY changed)

public:
    enum class Kind { Event, Reminder };
    enum class Node { Done, Soon, Plain };

    struct Item {
        QString id; // "e-" + the event's id, "r-" + the reminder's id
        std::optional<QDateTime> time;
        QString title;
        Kind kind = Kind::Event;
        bool done = false;
        bool operator==(const Item &) const = default;
    };
    struct Completion {
        int done = 0;
        int total = 0;
        bool operator==(const Completion &) const = default;
    };

    static constexpr qint64 soonBefore = 1800; // starts within the next 30 minutes
    static constexpr qint64 soonAfter = 300; // or started less than 5 minutes ago

    // QML's: the default time source (FrameTicker's), the system zone and locale.
    explicit DayProgressModel(QObject *parent = nullptr);
    DayProgressModel(MeetingManager *meetings, RemindersStore *reminders, const Clock &clock, QTimeZone zone,
                     QLocale locale, QObject *parent = nullptr);
    ~DayProgressModel() override;

    MeetingManager *meetings() const { return m_meetings; }
    void takeFeatures(FeatureRegistry &features);
    void setMeetings(MeetingManager *meetings);
    RemindersStore *reminders() const { return m_reminders; }
    void setReminders(RemindersStore *reminders);

    KeyedListModel *itemsModel() const { return m_items; }
    const QList<Item> &items() const { return m_items->items(); }
    int count() const { return m_items->count(); }
    int doneCount() const { return m_completion.done; }
    int totalCount() const { return m_completion.total; }
    double fraction() const;
    int eventCount() const;
    QString weekdayText() const;
    QString dayText() const;
    QString progressText() const;

    // The screen is shown: the reminders store starts (access, then a refresh).
    Q_INVOKABLE void show();
    // Reads both models again against the clock.
    Q_INVOKABLE void update();

    // The rules, apart from the models.
    static QList<Item> assemble(const QList<MeetingManager::EventInfo> &events,
                                const QList<RemindersStore::Reminder> &reminders, const QDate &today,
                                const QTimeZone &zone);
    static Completion completion(const QList<RemindersStore::Reminder> &reminders, const QDate &today,
                                 const QTimeZone &zone);
    static bool inSoonWindow(const std::optional<QDateTime> &time, const QDateTime &at);
    static Node node(const Item &item, const QDateTime &at);
    static QColor nodeColor(Node node);

Q_SIGNALS:
    void sourcesChanged();
    void changed();

private:
    QDateTime now() const;
    QString timeText(const Item &item) const;

    QPointer<MeetingManager> m_meetings;
    QPointer<RemindersStore> m_reminders;
    QMetaObject::Connection m_meetingsConnection;
    QMetaObject::Connection m_remindersConnection;
    const Clock &m_clock;
    QTimeZone m_zone;
    QLocale m_locale;
    KeyedList<Item> *m_items;
    Completion m_completion;
    QDateTime m_now; // the clock when the list was last made
};
