#pragma once

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QTimeZone>
#include <optional>

// The due choices of a new task and the dates they stand for, in the user's calendar and zone.
class DueChoice {
    Q_GADGET
public:
    enum Case { None, Today, Tomorrow, NextWeek, Custom };
    Q_ENUM(Case)

    static QList<Case> allCases() { return {None, Today, Tomorrow, NextWeek, Custom}; }
    // "None", "Today", "Tomorrow", "Next week", "Pick…".
    static QString text(Case choice);

    // Today 18:00 (even when that has passed), tomorrow 09:00, the same weekday a week on at
    // 09:00, or `custom`; worked out from `now` in `zone`.
    static std::optional<QDateTime> date(Case choice, const std::optional<QDateTime> &custom, const QDateTime &now,
                                         const QTimeZone &zone);
    // `time` on `day` in `zone`; a time the zone skips (a clock change) becomes the first
    // moment after the gap, a time it repeats the first of the two.
    static QDateTime settingTime(QDate day, QTime time, const QTimeZone &zone);

    // "Pick…" without a date; else the locale's pattern for month, day, hour and minute
    // (ICU's best pattern for "MMMdjmm": "Dec 15, 9:00 AM", "15. Dez., 09:00").
    static QString customDueLabel(const std::optional<QDateTime> &custom, const QLocale &locale, const QTimeZone &zone);
};
