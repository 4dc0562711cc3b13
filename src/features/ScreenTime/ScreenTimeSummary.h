#pragma once

#include "UsageCategory.h"

#include <QColor>
#include <QList>
#include <QString>

// One application's use today.
struct AppUsage {
    QString bundleID;
    // The name last seen for it, else the id.
    QString name;
    double seconds = 0;
    UsageCategory category = UsageCategory::other;

    bool operator==(const AppUsage &) const = default;
};

// "45s", "2m", "1h 2m": whole seconds (truncated) below a minute, whole minutes below an hour,
// else hours and minutes. NaN and less than nothing read "0s"; more than `longestShown` as that.
QString fmtDuration(double seconds);

// What the screen-time module shows of a day, decided here so the view only lays it out.
namespace ScreenTimeSummary {
struct CategorySum {
    UsageCategory category;
    double seconds = 0;
    bool operator==(const CategorySum &) const = default;
};
constexpr int rankedApps = 4;
// Far beyond any day's use, and still a whole number of seconds once truncated.
constexpr double longestShown = 1.0e9;
constexpr double minimumBarWidth = 3;

// Sums per category, only those above 0, largest first; equal sums in the order of the cases.
// No sum exceeds the day (`dayLength` seconds), whatever a damaged file says of its applications.
QList<CategorySum> categories(const QList<AppUsage> &today, double dayLength);
// The day's total, by the same rule: never more than the day.
double total(const QList<AppUsage> &today, double dayLength);
// The first four of today's list (already largest first).
QList<AppUsage> ranking(const QList<AppUsage> &today);
// A ranking bar: at least 3 wide, else in proportion to the largest entry's seconds.
double barWidth(double available, double seconds, double largest);
}

// The ring chart's arcs, as fractions of a turn from 12 o'clock clockwise: each segment ends
// 0.012 of a turn before the next begins, and even the smallest spans 0.001.
namespace UsageDonutArcs {
struct Arc {
    double from = 0;
    double to = 0;
    bool operator==(const Arc &) const = default;
};
constexpr double gap = 0.012;
constexpr double smallest = 0.001;
QList<Arc> arcs(const QList<double> &values);

// One arc as drawn: where, in what colour, how opaque.
struct Drawn {
    Arc arc;
    QColor color;
    double opacity = 1;
    bool operator==(const Drawn &) const = default;
};
// The ring part of the way (`t` from 0 to 1) from one set of segments to another, as it moves
// when the number of categories changes: a segment both sets have moves and changes colour, a
// new one fades in where it ends up, one that went fades out where it was.
QList<Drawn> between(const QList<Drawn> &from, const QList<Drawn> &to, double t);
// Whether going from `before` segments to `after` moves the ring (0.5 s, easing out): only when
// the number of categories changes between two days' worth of use; the first drawing and any
// other change show at once.
bool animates(qsizetype before, qsizetype after);
}
