/*
 * Turns a day's list of application uses into what the views draw: duration texts, category sums,
 * a total, a short ranking, bar widths and ring arcs. The functions keep no state and work on
 * their arguments alone. Category sums and the total are capped at the day's length, and the ring
 * functions turn plain values into arcs and blend two drawn sets.
 */
#include "ScreenTimeSummary.h"

#include <QHash>
#include <algorithm>
#include <cmath>

QString fmtDuration(double seconds)
{
    // Bounded before it becomes a whole number: NaN and anything negative read as nothing.
    const qint64 s = seconds > 0 ? qint64(std::min(seconds, ScreenTimeSummary::longestShown)) : 0;
    const qint64 m = s / 60;
    if (s < 60)
        return QStringLiteral("%1s").arg(s);
    if (s < 3600)
        return QStringLiteral("%1m").arg(m);
    // 7325 s makes 122 whole minutes, shown as "2h 2m"; the 5 s left over are dropped.
    return QStringLiteral("%1h %2m").arg(m / 60).arg(m % 60);
}

QList<ScreenTimeSummary::CategorySum> ScreenTimeSummary::categories(const QList<AppUsage> &today, double dayLength)
{
    QHash<UsageCategory, double> sums;
    for (const AppUsage &usage : today)
        sums[usage.category] += usage.seconds;
    QList<CategorySum> result;
    // Walks the fixed list of cases because a hash has no dependable order; the stable sort below
    // then keeps equal sums in that order.
    for (UsageCategory category : UsageCategories::allCases()) {
        const double sum = std::min(sums.value(category, 0), dayLength);
        if (sum > 0)
            result.append({category, sum});
    }
    std::stable_sort(result.begin(), result.end(),
                     [](const CategorySum &a, const CategorySum &b) { return a.seconds > b.seconds; });
    return result;
}

double ScreenTimeSummary::total(const QList<AppUsage> &today, double dayLength)
{
    double sum = 0;
    for (const AppUsage &usage : today)
        sum += usage.seconds;
    return std::min(sum, dayLength);
}

QList<AppUsage> ScreenTimeSummary::ranking(const QList<AppUsage> &today)
{
    // Takes the order as given, so the caller must have sorted; a shorter list comes back whole.
    return today.mid(0, rankedApps);
}

double ScreenTimeSummary::barWidth(double available, double seconds, double largest)
{
    // Written as negated comparisons so that NaN also ends here, and nothing is divided by zero.
    if (!(largest > 0) || !(available > 0))
        return minimumBarWidth;
    // With 200 available and a largest of 120 s, 30 s gives 50 wide, while 1 s would give 1.67 and
    // is raised to 3.
    return std::max(minimumBarWidth, available * seconds / largest);
}

QList<UsageDonutArcs::Arc> UsageDonutArcs::arcs(const QList<double> &values)
{
    double total = 0;
    for (double value : values)
        total += value;
    // Keeps the divisions below defined when all values are 0.
    total = std::max(total, 0.0001);
    QList<Arc> result;
    double before = 0;
    for (double value : values) {
        const double from = before / total;
        // Values 3 and 1 give 0 to 0.738 and 0.75 to 0.988. The next start follows from the
        // values, not from the drawn end, so a segment widened to the minimum shifts none after
        // it.
        const double to = std::max(from + value / total - gap, from + smallest);
        result.append({from, to});
        before += value;
    }
    return result;
}

namespace {
double mix(double a, double b, double t)
{
    return a + (b - a) * t;
}
}

// Segments are paired by position, not by category. The result is as long as the longer set, so at
// t = 1 departed segments are still listed, with opacity 0.
QList<UsageDonutArcs::Drawn> UsageDonutArcs::between(const QList<Drawn> &from, const QList<Drawn> &to, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    QList<Drawn> shown;
    const qsizetype both = std::min(from.size(), to.size());
    for (qsizetype i = 0; i < both; ++i) {
        const Drawn &a = from.at(i);
        const Drawn &b = to.at(i);
        // Both colours are brought to RGB first, so that the channels mixed below mean the same in
        // each.
        const QColor ca = a.color.toRgb();
        const QColor cb = b.color.toRgb();
        shown.append({{mix(a.arc.from, b.arc.from, t), mix(a.arc.to, b.arc.to, t)},
                      QColor::fromRgbF(float(mix(ca.redF(), cb.redF(), t)), float(mix(ca.greenF(), cb.greenF(), t)),
                                       float(mix(ca.blueF(), cb.blueF(), t)), float(mix(ca.alphaF(), cb.alphaF(), t))),
                      mix(a.opacity, b.opacity, t)});
    }
    for (qsizetype i = both; i < to.size(); ++i)
        shown.append({to.at(i).arc, to.at(i).color, to.at(i).opacity * t});
    for (qsizetype i = both; i < from.size(); ++i)
        shown.append({from.at(i).arc, from.at(i).color, from.at(i).opacity * (1 - t)});
    return shown;
}

bool UsageDonutArcs::animates(qsizetype before, qsizetype after)
{
    return before > 0 && after > 0 && before != after;
}
