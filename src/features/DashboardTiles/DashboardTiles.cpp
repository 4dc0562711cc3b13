/*
 * Turns the values handed to the dashboard's tiles into the strings, colours and glyph paths they
 * show. No state is kept between calls, so the functions can be called in any order; the result
 * depends on the arguments, the given locale and the installed translation. A load row takes two
 * steps: statBar builds the record, then fillWidth and loadColor read it. The note functions share
 * one way of cutting text into lines, and the minute-based texts share one guarded conversion from
 * double to integer.
 */
#include "DashboardTiles.h"

#include "DS.h"
#include "Format.h"
#include "Lucide.h"
#include "WorldClockMath.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("DashboardTiles", text);
}

// A tab is a control character, not a space separator, so it needs its own test. The category also
// takes in the no-break space.
bool isSpaceOrTab(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

// Trims spaces and tabs only: a line's other white space (a carriage return) stays.
QString trimSpaces(const QString &text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && isSpaceOrTab(text.at(begin)))
        ++begin;
    while (end > begin && isSpaceOrTab(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// Blank lines stay in the list as empty strings, so a line's position here matches its position in
// the note.
QStringList noteLines(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = trimSpaces(line);
    return lines;
}

// A double's whole part as an integer, with what is not finite as 0 and the rest clamped to
// `limit` first (a cast out of range is undefined).
qint64 wholePart(double value, double limit)
{
    if (!std::isfinite(value))
        return 0;
    // The cast cuts toward zero: 1.9 gives 1 and -0.5 gives 0.
    return qint64(std::clamp(value, -limit, limit));
}

QString fileName(QString path)
{
    // Trailing slashes go first, so "/a/b/" gives "b" and not an empty name. The size test keeps a
    // lone "/" whole.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 || path.size() == 1 ? path : path.mid(slash + 1);
}
}

double DashboardTiles::StatBar::fillWidth(double width) const
{
    if (!hasValue)
        return 0;
    const double w = std::isfinite(width) ? std::max(width, 0.0) : 0.0;
    // The floor comes after the product: 1% of a bar 100 wide is 1 and is widened to 3. A zero,
    // negative or infinite width also ends at 3.
    return std::max(w * fraction, 3.0);
}

DashboardTiles::StatBar DashboardTiles::statBar(std::optional<double> value)
{
    StatBar bar;
    bar.hasValue = value.has_value();
    // Infinity and NaN both become 0 here while hasValue stays true, so such a row reads "0" and
    // not the dash.
    const double v = value && std::isfinite(*value) ? *value : 0;
    bar.fraction = std::clamp(v, 0.0, 1.0);
    const double p = bar.fraction * 100;
    bar.number = bar.hasValue ? QString::number(qint64(std::round(p))) : QStringLiteral("—");
    // The limits test the unrounded percentage, so 0.546 reads "55" but is still ok. A missing
    // value has fraction 0 and is ok too.
    bar.load = p < 55 ? StatBar::Load::ok : p < 80 ? StatBar::Load::warn : StatBar::Load::high;
    return bar;
}

QColor DashboardTiles::loadColor(StatBar::Load load)
{
    // High leaves the switch for the last return, so the function returns a colour on every path.
    switch (load) {
    case StatBar::Load::ok:
        return DS::Load::ok();
    case StatBar::Load::warn:
        return DS::Load::warn();
    case StatBar::Load::high:
        break;
    }
    return DS::Load::high();
}

QString DashboardTiles::nowPlayingTitle(const std::optional<QString> &title)
{
    return title.value_or(QStringLiteral("—"));
}

QString DashboardTiles::nowPlayingSecondLine(const std::optional<QString> &artist, const std::optional<QString> &album)
{
    // An artist that is set wins even when its text is empty; the album is read only when there is
    // no artist at all.
    if (artist)
        return *artist;
    return album.value_or(QStringLiteral(" "));
}

bool DashboardTiles::weatherUnavailable(bool hasWeather, bool statusUnavailable)
{
    return !hasWeather && statusUnavailable;
}

QString DashboardTiles::temperatureText(std::optional<int> temp)
{
    return temp ? QString::number(*temp) + QStringLiteral("°") : QStringLiteral("—°");
}

QString DashboardTiles::conditionText(const std::optional<QString> &condition)
{
    return condition.value_or(QStringLiteral("—"));
}

QString DashboardTiles::placeLine(const std::optional<QString> &place, bool hasWeather, const QLocale &locale)
{
    return place && hasWeather ? locale.toUpper(*place) : QString();
}

QString DashboardTiles::clockTime(const QDateTime &at, const QTimeZone &zone, const QLocale &locale)
{
    return locale.toString(at.toTimeZone(zone).time(), QStringLiteral("HH:mm"));
}

QString DashboardTiles::clockDate(const QDateTime &at, const QTimeZone &zone, const QLocale &locale)
{
    // The date is taken after the move to the zone, since the day can differ: 23:30 UTC is already
    // tomorrow in Tokyo.
    return locale.toString(at.toTimeZone(zone).date(), QStringLiteral("ddd d MMM"));
}

QString DashboardTiles::timeLabel(const QDateTime &start, const QDateTime &now, const QTimeZone &zone,
                                  const QLocale &locale)
{
    const double seconds = double(now.msecsTo(start)) / 1000;
    // Minutes are cut, not rounded: 59 seconds ahead gives 0 and reads "now", 119 seconds gives
    // "in 1m", and 59 minutes 59 seconds is still "in 59m". A start in the past gives zero or
    // less, so it reads "now" as well.
    const qint64 minutes = wholePart(seconds / 60, 1e15);
    if (minutes < 1)
        return tr("now");
    if (minutes <= 59)
        return tr("in %1m").arg(minutes);
    return Format::shortTime(start, zone, locale);
}

QString DashboardTiles::remainingText(double seconds)
{
    return Format::asPlaybackTime(seconds);
}

QString DashboardTiles::phaseLabel(bool paused, TimerManager::Phase phase)
{
    // Tested before the phase, so a paused break reads "Paused" and not "Break".
    if (paused)
        return tr("Paused");
    switch (phase) {
    case TimerManager::Phase::ShortBreak:
        return tr("Break");
    case TimerManager::Phase::LongBreak:
        return tr("Long Break");
    case TimerManager::Phase::Work:
    case TimerManager::Phase::None:
        break;
    }
    return tr("Focus");
}

QString DashboardTiles::moreText(int total, int shown)
{
    return total > shown ? tr("+%1 more").arg(total - shown) : QString();
}

QString DashboardTiles::noteTitle(const QString &text)
{
    for (const QString &line : noteLines(text)) {
        if (!line.isEmpty())
            return line;
    }
    return tr("Note");
}

QString DashboardTiles::noteSnippet(const QString &text)
{
    const QStringList lines = noteLines(text);
    // Finds the same line noteTitle returns, so the snippet starts right after the title and does
    // not repeat it.
    const auto title = std::find_if(lines.begin(), lines.end(), [](const QString &l) { return !l.isEmpty(); });
    if (title == lines.end())
        return QString();
    // Blank lines between the rest still add their joining space: the lines "A", "", "B", "", "C"
    // give "B  C" with two spaces inside, while the outer ones are trimmed off.
    return trimSpaces(QStringList(title + 1, lines.end()).join(QLatin1Char(' ')));
}

int DashboardTiles::shownNote(const QStringList &texts)
{
    for (int i = 0; i < texts.size(); ++i) {
        // QString::trimmed drops all white space, carriage returns included, so it is broader than
        // trimSpaces.
        if (!texts.at(i).trimmed().isEmpty())
            return i;
    }
    return -1;
}

QString DashboardTiles::clipLabel(ClipboardKind kind, const std::optional<QString> &text,
                                  const std::optional<QStringList> &filePaths)
{
    if (kind == ClipboardKind::Image)
        return tr("Image");
    if (kind == ClipboardKind::File) {
        const QStringList paths = filePaths.value_or(QStringList());
        if (paths.isEmpty())
            return tr("Files");
        if (paths.size() == 1)
            return fileName(paths.first());
        // The first file gives the name and the others are counted: three paths starting with
        // "/a/x.txt" give "x.txt +2".
        return fileName(paths.first()) + QStringLiteral(" +") + QString::number(paths.size() - 1);
    }
    QString line = text.value_or(QString());
    // Line feeds become spaces before the trim, so leading blank lines fall away and the label
    // stays on one line.
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line = trimSpaces(line);
    return line.isEmpty() ? tr("Text") : line;
}

QStringList DashboardTiles::clipGlyph(ClipboardKind kind)
{
    switch (kind) {
    case ClipboardKind::Link:
        return Lucide::link();
    case ClipboardKind::Image:
        return Lucide::cam();
    case ClipboardKind::File:
        return Lucide::folder();
    case ClipboardKind::Color:
        return Lucide::pipette();
    case ClipboardKind::Code:
        return Lucide::dev();
    case ClipboardKind::Text:
        break;
    }
    return Lucide::text();
}

QString DashboardTiles::levelText(std::optional<int> level)
{
    return level ? QString::number(*level) + QLatin1Char('%') : QStringLiteral("—");
}

QColor DashboardTiles::levelColor(std::optional<int> level)
{
    if (!level)
        return DS::textTertiary();
    return *level > 20 ? DS::batteryGreen() : DS::recordingRed();
}

QString DashboardTiles::powerText(bool charging, bool onAC)
{
    // Charging wins over onAC, which is read only when the battery is not charging.
    if (charging)
        return tr("Charging");
    return onAC ? tr("Plugged in") : tr("On battery");
}

QColor DashboardTiles::powerColor(bool charging)
{
    return charging ? DS::batteryGreen() : DS::textSecondary();
}

QString DashboardTiles::percentText(int percent)
{
    return QString::number(percent) + QLatin1Char('%');
}

QString DashboardTiles::placeName(const QString &zoneId)
{
    // Only the last piece is kept: "America/Argentina/Buenos_Aires" gives "Buenos Aires". An id
    // with no slash is its own last piece, and one with no pieces, such as an empty id, is
    // returned as it stands.
    const QStringList pieces = zoneId.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString name = pieces.isEmpty() ? zoneId : pieces.last();
    name.replace(QLatin1Char('_'), QLatin1Char(' '));
    return name;
}

QString DashboardTiles::worldTime(const QString &zoneId, const QDateTime &at, const QTimeZone &fallback,
                                  const QLocale &locale)
{
    const QByteArray id = zoneId.toUtf8();
    // The id is looked up before a zone is built from it; the validity test below also sends a
    // zone that could not be loaded to the fallback.
    const QTimeZone zone = QTimeZone::isTimeZoneIdAvailable(id) ? QTimeZone(id) : fallback;
    return WorldClockMath::timeString(zone.isValid() ? zone : fallback, at, locale);
}

QString DashboardTiles::duration(double seconds)
{
    // Whole minutes only, with negatives raised to 0: 5400 seconds is 90 minutes and reads "1h
    // 30m", while 3599 seconds still reads "59m".
    const qint64 minutes = std::max<qint64>(wholePart(seconds / 60, 1e15), 0);
    if (minutes > 59)
        return QStringLiteral("%1h %2m").arg(minutes / 60).arg(minutes % 60);
    return QStringLiteral("%1m").arg(minutes);
}
