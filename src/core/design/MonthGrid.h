#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

// The month-grid arithmetic of every month grid (the compact picker and the calendar module):
// weekdays are numbered as the grids speak of them, Sunday = 1 … Saturday = 7, while Qt
// numbers Monday = 1 … Sunday = 7; the converters are the only place the two meet.
namespace MonthGrid {
int fromQtWeekday(int qtDay);
int toQtWeekday(int weekday);
// The locale's first day of the week, Sunday = 1.
int firstWeekday(const QLocale &locale);
// Blank cells before day 1 of the month of `day`.
int leadingBlanks(const QDate &day, int firstWeekday);
// Rows the blanks and the month's days fill (4 to 6); no blanks follow the last day.
int rowCount(const QDate &day, int firstWeekday);
// The seven very short standalone weekday names, starting with `firstWeekday`.
QStringList weekdaySymbols(const QLocale &locale, int firstWeekday);
// The full month name and the year of `day`'s month in the locale's order ("February 2026").
QString monthTitle(const QDate &day, const QLocale &locale);
}
