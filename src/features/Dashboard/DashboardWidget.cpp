#include "DashboardWidget.h"

#include <QCoreApplication>

namespace {
struct Entry {
    DashboardWidget kind;
    const char *rawValue;
    const char *title;
};

// clang-format off
constexpr Entry entries[] = {
    {DashboardWidget::NowPlaying, "nowPlaying", QT_TRANSLATE_NOOP("DashboardWidget", "Now Playing")},
    {DashboardWidget::Weather, "weather", QT_TRANSLATE_NOOP("DashboardWidget", "Weather")},
    {DashboardWidget::Clock, "clock", QT_TRANSLATE_NOOP("DashboardWidget", "Clock")},
    {DashboardWidget::System, "system", QT_TRANSLATE_NOOP("DashboardWidget", "System")},
    {DashboardWidget::Toggles, "toggles", QT_TRANSLATE_NOOP("DashboardWidget", "Quick Toggles")},
    {DashboardWidget::Agenda, "agenda", QT_TRANSLATE_NOOP("DashboardWidget", "Up Next")},
    {DashboardWidget::Pomodoro, "pomodoro", QT_TRANSLATE_NOOP("DashboardWidget", "Pomodoro")},
    {DashboardWidget::Devices, "devices", QT_TRANSLATE_NOOP("DashboardWidget", "Devices")},
    {DashboardWidget::Battery, "battery", QT_TRANSLATE_NOOP("DashboardWidget", "Battery")},
    {DashboardWidget::WorldClock, "worldClock", QT_TRANSLATE_NOOP("DashboardWidget", "World Clocks")},
    {DashboardWidget::ScreenTime, "screenTime", QT_TRANSLATE_NOOP("DashboardWidget", "Screen Time")},
    {DashboardWidget::Todos, "todos", QT_TRANSLATE_NOOP("DashboardWidget", "Tasks")},
    {DashboardWidget::Notes, "notes", QT_TRANSLATE_NOOP("DashboardWidget", "Notes")},
    {DashboardWidget::Clipboard, "clipboard", QT_TRANSLATE_NOOP("DashboardWidget", "Clipboard")},
};
// clang-format on

const Entry &entry(DashboardWidget kind)
{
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
    return std::nullopt;
}

QString DashboardWidgets::title(DashboardWidget kind)
{
    return QCoreApplication::translate("DashboardWidget", entry(kind).title);
}
