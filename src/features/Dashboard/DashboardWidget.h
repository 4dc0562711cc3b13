#pragma once

#include <QList>
#include <QString>

#include <optional>

// The fourteen tile ids a stored layout may hold, in catalogue order (the order of every "all
// kinds" list, the add picker's included). A kind is stored and dragged as its raw id, the case
// name ("nowPlaying"), and is its own identity in a tile list. What a tile is (title, glyph,
// body, module) its feature declares (HomeTile); the board shows only registered kinds.
enum class DashboardWidget {
    NowPlaying,
    Weather,
    Clock,
    System,
    Toggles,
    Agenda,
    Pomodoro,
    Devices,
    Battery,
    WorldClock,
    ScreenTime,
    Todos,
    Notes,
    Clipboard,
};

namespace DashboardWidgets {
const QList<DashboardWidget> &all();
QString rawValue(DashboardWidget kind);
// Exact and case-sensitive: "NowPlaying" is no kind.
std::optional<DashboardWidget> fromRawValue(const QString &rawValue);
}
