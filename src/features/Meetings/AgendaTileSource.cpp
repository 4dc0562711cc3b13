#include "AgendaTileSource.h"

#include "Format.h"
#include "panel/TileSource.h"
#include "panel/TileText.h"
#include "design/FrameTicker.h"

QString AgendaTileSource::timeLabel(const QDateTime &start, const QDateTime &now, const QTimeZone &zone,
                                    const QLocale &locale)
{
    const double seconds = double(now.msecsTo(start)) / 1000;
    const qint64 minutes = TileText::wholePart(seconds / 60, 1e15);
    if (minutes < 1)
        return tr("now");
    if (minutes <= 59)
        return tr("in %1m").arg(minutes);
    return Format::shortTime(start, zone, locale);
}

AgendaTileSource::AgendaTileSource(QObject *parent)
    : QObject(parent), m_rows(new KeyedListModel({"eventId", "title", "timeText"}, this))
{}

void AgendaTileSource::takeFeatures(FeatureRegistry &features)
{
    setMeetings(features.get<MeetingManager>());
}

void AgendaTileSource::setMeetings(MeetingManager *meetings)
{
    if (TileSource::follow(this, m_meetings, meetings, [this](MeetingManager *m) {
            connect(m, &MeetingManager::upcomingEventsChanged, this, &AgendaTileSource::refresh);
        })) {
        refresh();
        emit meetingsChanged();
    }
}

void AgendaTileSource::refresh()
{
    QList<KeyedListModel::Row> rows;
    if (m_meetings) {
        const QDateTime now = FrameTicker::defaultClock().now();
        const QTimeZone zone = QTimeZone::systemTimeZone();
        for (const EventInfo &event : m_meetings->upcomingEvents()) {
            if (rows.size() == shown)
                break;
            rows.append({event.id, {event.id, event.title, timeLabel(event.start, now, zone)}});
        }
    }
    m_rows->setRows(std::move(rows));
}
