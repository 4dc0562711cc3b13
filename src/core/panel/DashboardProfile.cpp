/*
 * Holds the fixed profile list and steps through it in a circle.
 */
#include "DashboardProfile.h"

const QStringList &DashboardProfile::all()
{
    static const QStringList profiles = {QStringLiteral("Quick"), QStringLiteral("Work"), QStringLiteral("Personal")};
    return profiles;
}

QString DashboardProfile::next(const QString &current)
{
    const QStringList &profiles = all();
    // indexOf gives -1 for an unknown value, raised here to 0. From "Personal", (2 + 1) % 3 is 0,
    // which is "Quick".
    const qsizetype index = std::max<qsizetype>(profiles.indexOf(current), 0);
    return profiles.at((index + 1) % profiles.size());
}
