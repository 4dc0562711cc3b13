#pragma once

#include "EventInfo.h"

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QTimeZone>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class Clock;

// The add-meeting form: blank for a new meeting or filled from the row of the manual meeting
// being edited; the day picker page; and what a submit hands over (the title trimmed, the
// meeting link picked out of pasted text). The meetings segment makes one per form shown, so
// a refresh of the list never touches what is being typed. Main thread only.
class AddMeetingFormState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by MeetingsSegmentState")
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString link READ link WRITE setLink NOTIFY linkChanged)
    Q_PROPERTY(QDateTime date READ date WRITE setDate NOTIFY dateChanged)
    Q_PROPERTY(int durationMinutes READ durationMinutes WRITE setDurationMinutes NOTIFY durationChanged)
    Q_PROPERTY(bool pickingDay READ pickingDay WRITE setPickingDay NOTIFY pickingDayChanged)
    Q_PROPERTY(bool isEditing READ isEditing CONSTANT)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY titleChanged)
    Q_PROPERTY(QString dayLabel READ dayLabel NOTIFY dateChanged)
    Q_PROPERTY(QString buttonText READ buttonText CONSTANT)
    Q_PROPERTY(QString durationLabel READ durationLabel NOTIFY durationChanged)
    // {minutes, label} for 15, 30, 45 and 60 minutes.
    Q_PROPERTY(QVariantList durations READ durations CONSTANT)
    // The first day a new meeting may take (the moment the day page opened); invalid when editing.
    Q_PROPERTY(QDateTime lowerBound READ lowerBound NOTIFY pickingDayChanged)

public:
    struct Submission {
        QString title;
        QDateTime start;
        qint64 durationMinutes = 0;
        std::optional<QString> link;
        bool operator==(const Submission &) const = default;
    };
    using OnAdd = std::function<void(const Submission &)>;

    static constexpr qint64 newMeetingLead = 900;
    static constexpr int newMeetingMinutes = 30;
    static constexpr int shortestMinutes = 5;

    AddMeetingFormState(std::optional<EventInfo> initial, OnAdd onAdd, const Clock &clock, QTimeZone zone,
                        QLocale locale = QLocale(), QObject *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString link() const { return m_link; }
    void setLink(const QString &link);
    QDateTime date() const { return m_date; }
    // While the day page shows, a new date returns to the fields.
    void setDate(const QDateTime &date);
    int durationMinutes() const { return m_duration; }
    void setDurationMinutes(int minutes);
    bool pickingDay() const { return m_pickingDay; }
    void setPickingDay(bool picking);
    bool isEditing() const { return m_initial.has_value(); }
    const std::optional<EventInfo> &initial() const { return m_initial; }

    // The title without spaces and tabs at its ends is not empty.
    bool canAdd() const;
    // "Today", "Tomorrow", else the locale's abbreviated weekday, month and day ("Tue, Mar 4").
    QString dayLabel() const;
    QString buttonText() const;
    QString durationLabel() const { return minutesLabel(m_duration); }
    QVariantList durations() const;
    QDateTime lowerBound() const { return m_lowerBound; }

    static QString minutesLabel(int minutes);
    // Spaces and tabs (not line breaks) off both ends.
    static QString trimmedOfSpaces(const QString &text);
    // What a submit of this link text hands over: the meeting link found in it, else nothing
    // for blank text, else the text as typed.
    static std::optional<QString> linkToHandOver(const QString &text);

    Q_INVOKABLE void toggleDay();
    Q_INVOKABLE void closeDay() { setPickingDay(false); }
    // Hands the form's values to the segment once (nothing while !canAdd); a new meeting's
    // form then starts over (title, link, date) for the next one.
    Q_INVOKABLE void submit();

Q_SIGNALS:
    void titleChanged();
    void linkChanged();
    void dateChanged();
    void durationChanged();
    void pickingDayChanged();

private:
    std::optional<EventInfo> m_initial;
    OnAdd m_onAdd;
    const Clock &m_clock;
    QTimeZone m_zone;
    QLocale m_locale;
    QString m_title;
    QString m_link;
    QDateTime m_date;
    int m_duration = newMeetingMinutes;
    bool m_pickingDay = false;
    QDateTime m_lowerBound;
};
