/*
 * Ties each tile kind to the raw id it is stored under, through one constant table read in both
 * directions: by position from kind to id, and by search from id to kind.
 */
#include "DashboardWidget.h"

namespace {
struct Entry {
    DashboardWidget kind;
    const char *rawValue;
};

// clang-format off
constexpr Entry entries[] = {
    {DashboardWidget::NowPlaying, "nowPlaying"},
    {DashboardWidget::Weather, "weather"},
    {DashboardWidget::Clock, "clock"},
    {DashboardWidget::System, "system"},
    {DashboardWidget::Toggles, "toggles"},
    {DashboardWidget::Agenda, "agenda"},
    {DashboardWidget::Pomodoro, "pomodoro"},
    {DashboardWidget::Devices, "devices"},
    {DashboardWidget::Battery, "battery"},
    {DashboardWidget::WorldClock, "worldClock"},
    {DashboardWidget::ScreenTime, "screenTime"},
    {DashboardWidget::Todos, "todos"},
    {DashboardWidget::Notes, "notes"},
    {DashboardWidget::Clipboard, "clipboard"},
};
// clang-format on

const Entry &entry(DashboardWidget kind)
{
    // The enum's value is the position in `entries`, so the rows must stand in the enum's order
    // without gaps: Clock is 2 and entries[2] holds "clock". A row out of place would give one
    // kind another's id.
    return entries[int(kind)];
}
}

const QList<DashboardWidget> &DashboardWidgets::all()
{
    static const QList<DashboardWidget> kinds = [] {
        QList<DashboardWidget> list;
        for (const Entry &e : entries)
            list.append(e.kind);
        return list;
    }();
    return kinds;
}

QString DashboardWidgets::rawValue(DashboardWidget kind)
{
    return QLatin1String(entry(kind).rawValue);
}

std::optional<DashboardWidget> DashboardWidgets::fromRawValue(const QString &rawValue)
{
    for (const Entry &e : entries) {
        if (rawValue == QLatin1String(e.rawValue))
            return e.kind;
    }
    // An unknown id is an ordinary result here, not an error.
    return std::nullopt;
}
