#pragma once

#include "ClipboardItem.h"
#include "TimerManager.h"

#include <QColor>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <optional>

// What the Home dashboard's tiles show, decided apart from the views. Pure: the views and the
// tile sources (DashboardTileSources.h) call these with what the models publish.
namespace DashboardTiles {

// A load row of the system tile.
struct StatBar {
    enum class Load { ok, warn, high };
    // 0…1, the clamped value (0 without one, or for a value that is not a number).
    double fraction = 0;
    bool hasValue = false;
    // "—" without a value, else round(fraction × 100) half away from zero.
    QString number;
    Load load = Load::ok;
    // The fill's width in a bar `width` wide: at least 3 with a value, none without.
    double fillWidth(double width) const;
};
StatBar statBar(std::optional<double> value);
QColor loadColor(StatBar::Load load);

// The now-playing tile's lines: the title or "—"; the artist, else the album, else one space.
QString nowPlayingTitle(const std::optional<QString> &title);
QString nowPlayingSecondLine(const std::optional<QString> &artist, const std::optional<QString> &album);

// The weather tile: "Weather unavailable" only while there is no weather and the service says
// unavailable; otherwise the temperature ("-3°", "—°" while loading) and the condition.
bool weatherUnavailable(bool hasWeather, bool statusUnavailable);
QString temperatureText(std::optional<int> temp);
QString conditionText(const std::optional<QString> &condition);
// The place line, upper-cased; empty (no line) without weather or without a place.
QString placeLine(const std::optional<QString> &place, bool hasWeather, const QLocale &locale = QLocale());

// The clock tile: "HH:mm" whatever the locale's 12/24-hour habit, and "EEE d MMM" in its words.
QString clockTime(const QDateTime &at, const QTimeZone &zone, const QLocale &locale = QLocale());
QString clockDate(const QDateTime &at, const QTimeZone &zone, const QLocale &locale = QLocale());

// The agenda's time line: "now" within the minute or after the start, "in 12m" up to 59
// minutes, else the start in the locale's short time style.
QString timeLabel(const QDateTime &start, const QDateTime &now, const QTimeZone &zone,
                  const QLocale &locale = QLocale());

// The focus timer: the remaining time ("0:59", "1:02:05") and the phase label.
QString remainingText(double seconds);
QString phaseLabel(bool paused, TimerManager::Phase phase);
// "+2 more" after `shown` of `total` entries; empty when nothing is left out.
QString moreText(int total, int shown);

// The notes tile. A note's lines: cut at every line feed, each trimmed of spaces and tabs.
QString noteTitle(const QString &text);
QString noteSnippet(const QString &text);
// The note shown: the first whose text is not blank; -1 when none is.
int shownNote(const QStringList &texts);

// The clipboard row's label and its kind's glyph (a Lucide path list).
QString clipLabel(ClipboardKind kind, const std::optional<QString> &text, const std::optional<QStringList> &filePaths);
QStringList clipGlyph(ClipboardKind kind);

// A device's level: "64%" green above 20, red at 20 or less; "—" dim without one.
QString levelText(std::optional<int> level);
QColor levelColor(std::optional<int> level);

// The battery tile's power line: "Charging" (green), "Plugged in", "On battery".
QString powerText(bool charging, bool onAC);
QColor powerColor(bool charging);
QString percentText(int percent);

// The world clocks: the place of a zone id ("Buenos Aires", "UTC") and its "HH:mm" at `at`,
// in `fallback` when the id names no zone.
QString placeName(const QString &zoneId);
QString worldTime(const QString &zoneId, const QDateTime &at, const QTimeZone &fallback,
                  const QLocale &locale = QLocale());

// Usage time: "0m", "59m", "1h 0m", "1h 30m". Not finite or negative counts as 0.
QString duration(double seconds);

}
