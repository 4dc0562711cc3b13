#pragma once

#include <QString>
#include <QStringList>

// The dashboard's profiles. The open panel's header pill writes the chosen one to the user
// defaults; the dashboard reads the same key to pick its tile layout.
namespace DashboardProfile {
inline constexpr auto key = "dashboardProfile";
inline constexpr auto defaultValue = "Quick";

// "Quick", "Work", "Personal", in pill order.
const QStringList &all();
// The profile after `current` in pill order, wrapping around. A value that is no profile
// (matched exactly, case included) counts as the first, so it moves on to "Work".
QString next(const QString &current);
}
