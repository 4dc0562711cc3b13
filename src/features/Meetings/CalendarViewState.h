#pragma once

#include "KeyedListModel.h"
#include "MeetingManager.h"
#include "TakesFeatures.h"

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimeZone>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class Clock;

// What the calendar module shows and does: "List" (the meetings segment) or "Month" (a month
// grid with dots on days that hold events, and the agenda of one selected day). All of it is
// view state, made anew on every visit (QML: `CalendarViewState {}`, the meetings from its engine),
// so a visit starts in "List" on today. The month's dots and the day's rows come from the
// meetings model's two queries; only the answer to the latest query of each kind is kept, so
// rapid clicks never show a month or day passed over. Main thread only.
class CalendarViewState : public QObject, public TakesFeatures<CalendarViewState> {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(MeetingManager *meetings READ meetings NOTIFY meetingsChanged)
    Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY modeChanged)
    // 1 = Sunday … 7 = Saturday; 0 takes the locale's first weekday.
    Q_PROPERTY(int firstWeekday READ firstWeekday WRITE setFirstWeekday NOTIFY gridChanged)
    Q_PROPERTY(QDateTime displayedMonth READ displayedMonth NOTIFY gridChanged)
    Q_PROPERTY(QDateTime selectedDay READ selectedDay NOTIFY selectionChanged)
    Q_PROPERTY(bool isCurrentMonth READ isCurrentMonth NOTIFY gridChanged)
    // Today's month, for the header in "List".
    Q_PROPERTY(QString todayMonthTitle READ todayMonthTitle NOTIFY gridChanged)
    Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY gridChanged)
    Q_PROPERTY(QStringList weekdaySymbols READ weekdaySymbols NOTIFY gridChanged)
    // One entry per cell: { day (0 for a blank), today, selected, hasEvent }.
    Q_PROPERTY(QVariantList cells READ cellList NOTIFY gridChanged)
    Q_PROPERTY(int rowCount READ rowCount NOTIFY gridChanged)
    Q_PROPERTY(QString agendaTitle READ agendaTitle NOTIFY selectionChanged)
    // The selected day's rows (roles eventId, title, timeText, color, isAllDay), by id.
    Q_PROPERTY(KeyedListModel *dayEvents READ dayEventsModel CONSTANT)

public:
    // The segmented control's two modes.
    enum Mode { List, Month };
    Q_ENUM(Mode)

    struct Cell {
        int day = 0; // 0: blank
        bool today = false;
        bool selected = false;
        bool hasEvent = false;
        friend bool operator==(const Cell &, const Cell &) = default;
    };

    // QML's: the default time source (FrameTicker's), the system zone and locale.
    explicit CalendarViewState(QObject *parent = nullptr);
    CalendarViewState(MeetingManager *meetings, const Clock &clock, QTimeZone zone, QLocale locale,
                      QObject *parent = nullptr);
    ~CalendarViewState() override;

    MeetingManager *meetings() const { return m_meetings; }
    void takeFeatures(FeatureRegistry &features);
    void setMeetings(MeetingManager *meetings);
    Mode mode() const { return m_mode; }
    // A change to Month reloads the month and the day; a change to List keeps everything.
    void setMode(Mode mode);
    bool isMonthMode() const { return m_mode == Month; }
    int firstWeekday() const;
    void setFirstWeekday(int weekday);

    QDateTime displayedMonth() const { return m_displayedMonth; }
    QDateTime selectedDay() const { return m_selectedDay; }
    bool isCurrentMonth() const;
    QString todayMonthTitle() const;
    QString monthTitle() const;
    QStringList weekdaySymbols() const;
    QList<Cell> cells() const;
    QVariantList cellList() const;
    int rowCount() const;
    const QSet<int> &monthEventDays() const { return m_monthEventDays; }
    const QList<MeetingManager::EventInfo> &dayEvents() const { return m_dayEvents->items(); }
    KeyedListModel *dayEventsModel() const { return m_dayEvents; }

    // "Today", "Tomorrow", else the full weekday, the short month and the day ("Wednesday, Dec 16").
    QString agendaTitle() const;
    // "All-day", else the start and end in the short time style ("9:30 AM – 10:00 AM").
    QString timeText(const MeetingManager::EventInfo &event) const;

    // The screen came into view: in "Month" the month and the day load.
    Q_INVOKABLE void shown();
    Q_INVOKABLE void jumpToToday();
    // Moves by whole months; onto the current month selects today, onto another its first day.
    Q_INVOKABLE void shiftMonth(int months);
    // Selects day `day` of the month shown; only the day reloads.
    Q_INVOKABLE void selectDay(int day);
    // The calendars changed: only "Month" reloads.
    void calendarChanged();

Q_SIGNALS:
    void meetingsChanged();
    void modeChanged();
    void gridChanged();
    void selectionChanged();

private:
    void reloadMonth();
    void reloadDay();
    void reloadBoth();
    QDateTime now() const;
    QDate localDate(const QDateTime &at) const { return at.toTimeZone(m_zone).date(); }

    QPointer<MeetingManager> m_meetings;
    QMetaObject::Connection m_changes;
    const Clock &m_clock;
    QTimeZone m_zone;
    QLocale m_locale;
    Mode m_mode = List;
    int m_firstWeekday = 0;
    QDateTime m_displayedMonth;
    QDateTime m_selectedDay;
    QSet<int> m_monthEventDays;
    KeyedList<MeetingManager::EventInfo> *m_dayEvents;
    quint64 m_monthGeneration = 0;
    quint64 m_dayGeneration = 0;
};
