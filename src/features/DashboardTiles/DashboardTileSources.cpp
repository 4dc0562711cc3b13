/*
 * Feeds the dashboard tiles' bodies from the feature models. Each source takes its model from the
 * feature registry, follows it through `follow`, and has DashboardTiles decide texts and colours.
 * Now playing, weather and screen time keep no copy: they pass the model's signals on as
 * `changed`, and their getters read the model when asked. The other sources rebuild rows or texts
 * in `refresh`, which runs when a model is set and on each signal they connect to.
 * DashboardTilesQml keeps no state and only converts QML values for the same DashboardTiles rules.
 */
#include "DashboardTileSources.h"

#include "ClipboardManager.h"
#include "DashboardTiles.h"
#include "DeviceBatteryManager.h"
#include "JsonCoding.h"
#include "MeetingManager.h"
#include "MusicManager.h"
#include "QuickNotesStore.h"
#include "RemindersStore.h"
#include "ScreenTimeTracker.h"
#include "WeatherService.h"
#include "design/FrameTicker.h"

#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace {
// Follows `next` in place of what `current` followed: `connect` ties the new model's signals.
template <class T, class Connect>
bool follow(QObject *self, QPointer<T> &current, T *next, Connect connect)
{
    // The same model again returns false, so the calling setter emits nothing and no signal gets
    // connected a second time.
    if (current == next)
        return false;
    // Drops every connection from the old model to this source in one call. It has to run before
    // `current` is replaced, or the old model would go on refreshing the tile.
    if (current)
        QObject::disconnect(current, nullptr, self, nullptr);
    current = next;
    // A null model connects nothing but still counts as a change, so the setter goes on to publish
    // the empty state.
    if (next)
        connect(next);
    return true;
}

// Turns timeline seconds into a UTC date by adding them, as milliseconds, to the reference date:
// 1.5 becomes 1500 ms after it.
QDateTime fromTimelineTime(double time)
{
    // NaN and infinity become 0, the reference date itself. The clamp keeps the cast to qint64
    // defined and leaves room for the addition after it; a finite time whose product overflows to
    // infinity is caught by it too.
    const double ms = std::isfinite(time) ? std::clamp(time * 1000, -8.0e15, 8.0e15) : 0;
    return QDateTime::fromMSecsSinceEpoch(JsonCoding::kReferenceDateMSecs + qint64(ms), QTimeZone::utc());
}
}

// ---- now playing

void NowPlayingTileSource::setMusic(MusicManager *music)
{
    // Both signals lead straight to `changed`, since the getters read the snapshot afresh and
    // there is nothing here to rebuild.
    if (follow(this, m_music, music, [this](MusicManager *m) {
            connect(m, &MusicManager::hasActiveSessionChanged, this, &NowPlayingTileSource::changed);
            connect(m, &MusicManager::snapshotChanged, this, &NowPlayingTileSource::changed);
        })) {
        emit musicChanged();
        emit changed();
    }
}

bool NowPlayingTileSource::hasSession() const
{
    return m_music && m_music->hasActiveSession();
}

QString NowPlayingTileSource::title() const
{
    // Having no model is passed on as an absent title, so the choice of text for that case stays
    // in DashboardTiles.
    return DashboardTiles::nowPlayingTitle(m_music ? m_music->snapshot().title : std::optional<QString>());
}

QString NowPlayingTileSource::secondLine() const
{
    if (!m_music)
        return DashboardTiles::nowPlayingSecondLine(std::nullopt, std::nullopt);
    // One snapshot serves both values, so artist and album come from the same moment.
    const MediaSnapshot snapshot = m_music->snapshot();
    return DashboardTiles::nowPlayingSecondLine(snapshot.artist, snapshot.album);
}

// ---- weather

void WeatherTileSource::setService(WeatherService *service)
{
    if (follow(this, m_service, service, [this](WeatherService *s) {
            connect(s, &WeatherService::weatherChanged, this, &WeatherTileSource::changed);
            connect(s, &WeatherService::statusChanged, this, &WeatherTileSource::changed);
            connect(s, &WeatherService::placeNameChanged, this, &WeatherTileSource::changed);
        })) {
        emit serviceChanged();
        emit changed();
    }
}

bool WeatherTileSource::unavailable() const
{
    // Without a service nothing will ever arrive: the same as a service that found nothing.
    if (!m_service)
        return true;
    return DashboardTiles::weatherUnavailable(m_service->weather().has_value(),
                                              m_service->status() == WeatherStatus::Unavailable);
}

QString WeatherTileSource::temperature() const
{
    // A missing service and a service without weather both end as nullopt, so the two cases give
    // the same text.
    const std::optional<Weather> weather = m_service ? m_service->weather() : std::optional<Weather>();
    return DashboardTiles::temperatureText(weather ? std::optional<int>(weather->temp) : std::nullopt);
}

bool WeatherTileSource::hasReading() const
{
    return m_service && m_service->weather().has_value();
}

QString WeatherTileSource::condition() const
{
    const std::optional<Weather> weather = m_service ? m_service->weather() : std::optional<Weather>();
    return DashboardTiles::conditionText(weather ? std::optional<QString>(weather->condition) : std::nullopt);
}

QString WeatherTileSource::place() const
{
    if (!m_service)
        return QString();
    return DashboardTiles::placeLine(m_service->placeName(), m_service->weather().has_value());
}

// ---- agenda

AgendaTileSource::AgendaTileSource(QObject *parent)
    : QObject(parent), m_rows(new KeyedListModel({"eventId", "title", "timeText"}, this))
{}

void AgendaTileSource::setMeetings(MeetingManager *meetings)
{
    if (follow(this, m_meetings, meetings, [this](MeetingManager *m) {
            connect(m, &MeetingManager::upcomingEventsChanged, this, &AgendaTileSource::refresh);
        })) {
        // Connecting reports later changes only, so the rows are filled here at once. Refreshing
        // before the signal means its handlers already find the new model's rows.
        refresh();
        emit meetingsChanged();
    }
}

void AgendaTileSource::refresh()
{
    QList<KeyedListModel::Row> rows;
    if (m_meetings) {
        // The clock and zone are read once for the whole pass, so every row's time label is
        // measured against the same moment.
        const QDateTime now = FrameTicker::defaultClock().now();
        const QTimeZone zone = QTimeZone::systemTimeZone();
        for (const EventInfo &event : m_meetings->upcomingEvents()) {
            // Tested before appending, so the list stops at `shown` rows, in the order the manager
            // gives its events.
            if (rows.size() == shown)
                break;
            // The id appears twice: first as the row's key, then as the `eventId` value. The
            // values must follow the order of the role names given in the constructor.
            rows.append({event.id, {event.id, event.title, DashboardTiles::timeLabel(event.start, now, zone)}});
        }
    }
    // Without a model the list is empty here, which clears the rows the former model left.
    m_rows->setRows(std::move(rows));
}

// ---- to-dos

TodosTileSource::TodosTileSource(QObject *parent)
    : QObject(parent), m_rows(new KeyedListModel({"reminderId", "title", "color"}, this))
{}

void TodosTileSource::setReminders(RemindersStore *reminders)
{
    if (follow(this, m_reminders, reminders, [this](RemindersStore *r) {
            connect(r, &RemindersStore::accessChanged, this, &TodosTileSource::refresh);
            connect(r, &RemindersStore::remindersChanged, this, &TodosTileSource::refresh);
        })) {
        refresh();
        emit remindersChanged();
    }
}

void TodosTileSource::refresh()
{
    QList<KeyedListModel::Row> rows;
    int open = 0;
    const bool granted = m_reminders && m_reminders->access() == RemindersStore::Access::Granted;
    if (granted) {
        for (const RemindersStore::Reminder &reminder : m_reminders->reminders()) {
            if (reminder.completed)
                continue;
            // Counts past `shown` instead of stopping, because the "more" text needs the total.
            // With five open reminders, three become rows and `moreText` gets 5 and 3.
            if (++open <= shown)
                rows.append({reminder.id, {reminder.id, reminder.title, reminder.listColor}});
        }
    }
    // Access is tested first: without it `open` is 0 as well, and the tile would claim that all is
    // clear.
    const State state = !granted ? State::Connect : open == 0 ? State::AllClear : State::List;
    const QString more = DashboardTiles::moreText(open, shown);
    // The rows are set before `changed` goes out, so a handler that sees the new state finds the
    // matching rows.
    m_rows->setRows(std::move(rows));
    // Rows report their own changes through the model. A renamed reminder with the same state and
    // count therefore emits no `changed`.
    if (state != m_state || more != m_more) {
        m_state = state;
        m_more = more;
        emit changed();
    }
}

// ---- notes

void NotesTileSource::setNotes(QuickNotesStore *notes)
{
    if (follow(this, m_notes, notes, [this](QuickNotesStore *n) {
            connect(n, &QuickNotesStore::notesChanged, this, &NotesTileSource::refresh);
        })) {
        refresh();
        emit notesChanged();
    }
}

void NotesTileSource::refresh()
{
    QStringList texts;
    if (m_notes) {
        for (const QuickNotesStore::Note &note : m_notes->notes())
            texts.append(note.text);
    }
    // The index refers to `texts`, which has one entry for each note in the store's order; a
    // negative one means there is no note to show.
    const int index = DashboardTiles::shownNote(texts);
    const bool has = index >= 0;
    const QString title = has ? DashboardTiles::noteTitle(texts.at(index)) : QString();
    const QString snippet = has ? DashboardTiles::noteSnippet(texts.at(index)) : QString();
    // Only what the tile shows is compared, so an edit to a note that isn't shown emits nothing.
    if (has != m_hasNote || title != m_title || snippet != m_snippet) {
        m_hasNote = has;
        m_title = title;
        m_snippet = snippet;
        emit changed();
    }
}

// ---- clipboard

ClipboardTileSource::ClipboardTileSource(QObject *parent)
    : QObject(parent), m_rows(new KeyedListModel({"itemId", "glyph", "label", "copied"}, this))
{}

void ClipboardTileSource::setClipboard(ClipboardManager *clipboard)
{
    if (follow(this, m_clipboard, clipboard, [this](ClipboardManager *c) {
            connect(c, &ClipboardManager::itemsChanged, this, &ClipboardTileSource::refresh);
            connect(c, &ClipboardManager::copiedItemIdChanged, this, &ClipboardTileSource::refresh);
        })) {
        refresh();
        emit clipboardChanged();
    }
}

// Marks no row itself: the copied state changes when the manager signals `copiedItemIdChanged` and
// `refresh` compares the ids again.
void ClipboardTileSource::copy(const QString &itemId)
{
    if (m_clipboard)
        m_clipboard->copy(itemId);
}

void ClipboardTileSource::refresh()
{
    QList<KeyedListModel::Row> rows;
    if (m_clipboard) {
        const QString copied = m_clipboard->copiedItemIdText();
        for (const ClipboardItem &item : m_clipboard->items()) {
            if (rows.size() == shown)
                break;
            // QUuid writes lowercase, and the comparison with `copied` below is case-sensitive, so
            // the id is raised to upper case first. This same text is the row's key and what a
            // click hands back to `copy`.
            const QString id = item.id.toString(QUuid::WithoutBraces).toUpper();
            rows.append(
                {id,
                 {id, DashboardTiles::clipGlyph(item.kind),
                  DashboardTiles::clipLabel(item.kind, item.text, item.filePaths), !copied.isEmpty() && copied == id}});
        }
    }
    m_rows->setRows(std::move(rows));
}

// ---- devices

DevicesTileSource::DevicesTileSource(QObject *parent)
    : QObject(parent), m_rows(new KeyedListModel({"address", "name", "levelText", "levelColor", "hasLevel"}, this))
{}

void DevicesTileSource::setDevices(DeviceBatteryManager *devices)
{
    if (follow(this, m_devices, devices, [this](DeviceBatteryManager *d) {
            connect(d, &DeviceBatteryManager::devicesChanged, this, &DevicesTileSource::refresh);
        })) {
        refresh();
        emit devicesChanged();
    }
}

void DevicesTileSource::refresh()
{
    QList<KeyedListModel::Row> rows;
    if (m_devices) {
        for (const auto &device : m_devices->devices()) {
            if (rows.size() == shown)
                break;
            // A device may have no level. The text and colour rules then get nullopt, and
            // `hasLevel` tells the delegate that the text is no reading.
            const std::optional<int> level = device.summaryLevel();
            rows.append({device.address,
                         {device.address, device.name, DashboardTiles::levelText(level),
                          DashboardTiles::levelColor(level), level.has_value()}});
        }
    }
    m_rows->setRows(std::move(rows));
}

// ---- screen time

void ScreenTimeTileSource::setTracker(ScreenTimeTracker *tracker)
{
    if (follow(this, m_tracker, tracker, [this](ScreenTimeTracker *t) {
            connect(t, &ScreenTimeTracker::todayChanged, this, &ScreenTimeTileSource::changed);
        })) {
        emit trackerChanged();
        emit changed();
    }
}

bool ScreenTimeTileSource::hasUsage() const
{
    return m_tracker && !m_tracker->today().isEmpty();
}

QString ScreenTimeTileSource::total() const
{
    // Adds up every app of the day, not just the one named by `most`; without a tracker or usage
    // the duration is that of 0 seconds.
    double seconds = 0;
    if (m_tracker) {
        for (const AppUsage &usage : m_tracker->today())
            seconds += usage.seconds;
    }
    return DashboardTiles::duration(seconds);
}

QString ScreenTimeTileSource::most() const
{
    // Also covers a missing tracker, and has to come before `first()`, which must not be called on
    // an empty list.
    if (!hasUsage())
        return tr("No usage yet today");
    return tr("Most: %1").arg(m_tracker->today().first().name);
}

// ---- the rules for QML

QVariantMap DashboardTilesQml::statBar(const QVariant &value) const
{
    const auto bar =
        DashboardTiles::statBar(value.isValid() && !value.isNull() ? std::optional(value.toDouble()) : std::nullopt);
    return {{QStringLiteral("number"), bar.number},
            {QStringLiteral("color"), DashboardTiles::loadColor(bar.load)},
            {QStringLiteral("hasValue"), bar.hasValue},
            {QStringLiteral("fraction"), bar.fraction}};
}

double DashboardTilesQml::statFill(const QVariant &value, double width) const
{
    // Reads the value just as `statBar` does, so the bar's width and its number agree on when
    // there is no reading.
    const auto bar =
        DashboardTiles::statBar(value.isValid() && !value.isNull() ? std::optional(value.toDouble()) : std::nullopt);
    return bar.fillWidth(width);
}

QString DashboardTilesQml::clockTime(double time) const
{
    return DashboardTiles::clockTime(fromTimelineTime(time), QTimeZone::systemTimeZone());
}

QString DashboardTilesQml::clockDate(double time) const
{
    return DashboardTiles::clockDate(fromTimelineTime(time), QTimeZone::systemTimeZone());
}

QString DashboardTilesQml::remainingText(double seconds) const
{
    return DashboardTiles::remainingText(seconds);
}

QString DashboardTilesQml::phaseLabel(bool paused, int phase) const
{
    // QML passes a plain int, so it is held to 0 to 3 before the cast: 7 becomes 3 and -1 becomes
    // 0.
    return DashboardTiles::phaseLabel(paused, TimerManager::Phase(std::clamp(phase, 0, 3)));
}

QString DashboardTilesQml::moreText(int total, int shown) const
{
    return DashboardTiles::moreText(total, shown);
}

QVariantList DashboardTilesQml::targetRows(const QStringList &targets, const QStringList &completed) const
{
    QVariantList rows;
    // `mid` copes with short lists: one target gives one row, none gives an empty list. Completion
    // is matched by exact text, so two targets with equal text are done together.
    for (const QString &target : targets.mid(0, 2))
        rows.append(
            QVariantMap{{QStringLiteral("text"), target}, {QStringLiteral("done"), completed.contains(target)}});
    return rows;
}

QString DashboardTilesQml::percentText(int percent) const
{
    return DashboardTiles::percentText(percent);
}

QString DashboardTilesQml::powerText(bool charging, bool onAC) const
{
    return DashboardTiles::powerText(charging, onAC);
}

QColor DashboardTilesQml::powerColor(bool charging) const
{
    return DashboardTiles::powerColor(charging);
}

QString DashboardTilesQml::placeName(const QString &zoneId) const
{
    return DashboardTiles::placeName(zoneId);
}

QString DashboardTilesQml::worldTime(const QString &zoneId, double time) const
{
    // The system zone goes along with the place's own zone, so the rule has both to work with.
    return DashboardTiles::worldTime(zoneId, fromTimelineTime(time), QTimeZone::systemTimeZone());
}

// Goes through the setter, so a model from the registry is connected and announced like one set
// directly.
void NowPlayingTileSource::takeFeatures(FeatureRegistry &features)
{
    setMusic(features.get<MusicManager>());
}

void WeatherTileSource::takeFeatures(FeatureRegistry &features)
{
    setService(features.get<WeatherService>());
}

void AgendaTileSource::takeFeatures(FeatureRegistry &features)
{
    setMeetings(features.get<MeetingManager>());
}

void TodosTileSource::takeFeatures(FeatureRegistry &features)
{
    setReminders(features.get<RemindersStore>());
}

void NotesTileSource::takeFeatures(FeatureRegistry &features)
{
    setNotes(features.get<QuickNotesStore>());
}

void ClipboardTileSource::takeFeatures(FeatureRegistry &features)
{
    setClipboard(features.get<ClipboardManager>());
}

void DevicesTileSource::takeFeatures(FeatureRegistry &features)
{
    setDevices(features.get<DeviceBatteryManager>());
}

void ScreenTimeTileSource::takeFeatures(FeatureRegistry &features)
{
    // Taking the same tracker again changes nothing, as `follow` then returns false.
    setTracker(features.get<ScreenTimeTracker>());
}
