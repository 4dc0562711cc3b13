#pragma once

#include "Clock.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The decisions of the compact month picker: which month shows, its title, the weekday row,
// the day cells (blanks before the first day by the calendar's first weekday), which day is
// selected, today or before the lower bound, and what a tap writes. A tap changes only the
// calendar day of the selection, keeping its hour and minute (seconds zeroed).
// Dates are local time; the calendar is the user's (first weekday and symbols from the locale).
class MiniMonthGridModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QDateTime selection READ selection WRITE setSelection NOTIFY selectionChanged)
    // Invalid: no lower limit.
    Q_PROPERTY(QDateTime lowerBound READ lowerBound WRITE setLowerBound NOTIFY lowerBoundChanged)
    // 1 = Sunday … 7 = Saturday; 0 takes the locale's first weekday.
    Q_PROPERTY(int firstWeekday READ firstWeekday WRITE setFirstWeekday NOTIFY gridChanged)
    Q_PROPERTY(QDate displayedMonth READ displayedMonth NOTIFY gridChanged)
    Q_PROPERTY(QString title READ title NOTIFY gridChanged)
    Q_PROPERTY(QStringList weekdaySymbols READ weekdaySymbols NOTIFY gridChanged)
    // One entry per cell: { day (0 for a blank), selected, today, disabled }.
    Q_PROPERTY(QVariantList cells READ cellList NOTIFY gridChanged)
    Q_PROPERTY(int rowCount READ rowCount NOTIFY gridChanged)
public:
    struct Cell {
        int day = 0; // 0: blank
        bool selected = false;
        bool today = false;
        bool disabled = false;
        friend bool operator==(const Cell &, const Cell &) = default;
    };

    explicit MiniMonthGridModel(QObject *parent = nullptr);
    MiniMonthGridModel(const Clock &clock, const QLocale &locale, QObject *parent = nullptr);

    QDateTime selection() const { return m_selection; }
    // The first selection also picks the month shown; later ones never move it.
    void setSelection(const QDateTime &selection);
    QDateTime lowerBound() const { return m_lowerBound; }
    void setLowerBound(const QDateTime &bound);
    int firstWeekday() const;
    void setFirstWeekday(int weekday);

    // The first day of the month shown.
    QDate displayedMonth() const { return m_month; }
    QString title() const;
    QStringList weekdaySymbols() const;
    QList<Cell> cells() const;
    QVariantList cellList() const;
    int leadingBlanks() const;
    int rowCount() const;

    // Moves the month shown by `months` (December + 1 is January of the next year).
    Q_INVOKABLE void shift(int months);
    // Picks `day` of the month shown, unless it is disabled.
    Q_INVOKABLE void tap(int day);

Q_SIGNALS:
    void selectionChanged();
    void lowerBoundChanged();
    void gridChanged();
    // The user picked a day; hosts write this back to their own date.
    void picked(const QDateTime &selection);

private:
    bool isDisabled(const QDate &day) const;

    const Clock &m_clock;
    QLocale m_locale;
    QDateTime m_selection;
    QDateTime m_lowerBound;
    QDate m_month;
    int m_firstWeekday = 0;
};
