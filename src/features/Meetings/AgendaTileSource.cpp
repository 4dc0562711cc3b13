/*
 * Turns the followed model's upcoming events into a short list of rows with time lines. A ticker
 * frame and a change of the model's list both end in refresh(), but only a frame moves the stored
 * time the labels are counted from. Changing the model restarts the ticker, so the rows are
 * rebuilt for the new one.
 */
#include "AgendaTileSource.h"

#include "Format.h"
#include "MeetingLabels.h"
#include "panel/TileSource.h"
#include "design/FrameTicker.h"

QString AgendaTileSource::timeLabel(const QDateTime &start, const QDateTime &now, const QTimeZone &zone,
                                    const QLocale &locale)
{
    const qint64 minutes = MeetingLabels::minutesUntil(start, now);
    if (minutes < 1)
        return tr("now");
    if (minutes <= 59)
        return tr("in %1m").arg(minutes);
    return Format::shortTime(start, zone, locale);
}

AgendaTileSource::AgendaTileSource(QObject *parent)
    : QObject(parent),
      m_rows(new KeyedListModel({"eventId", "title", "timeText"}, this)),
      m_frames(MeetingLabels::frameSeconds, [this](double time) {
          m_frameTime = time;
          refresh();
      })
{
    m_frames.setAligned(true);
}

void AgendaTileSource::takeFeatures(FeatureRegistry &features)
{
    setMeetings(features.get<MeetingManager>());
}

void AgendaTileSource::setMeetings(MeetingManager *meetings)
{
    if (TileSource::follow(this, m_meetings, meetings, [this](MeetingManager *m) {
            connect(m, &MeetingManager::upcomingEventsChanged, this, &AgendaTileSource::refresh);
        })) {
        // Running delivers a frame at once, which reads the new model's list.
        m_frames.setRunning(false);
        // Stopping first makes this a fresh start even if the ticker was already running for the
        // previous model.
        m_frames.setRunning(m_meetings != nullptr);
        // Without a model no frame arrives, so the old rows have to be cleared here.
        if (!m_meetings)
            refresh();
        emit meetingsChanged();
    }
}

void AgendaTileSource::refresh()
{
    QList<KeyedListModel::Row> rows;
    if (m_meetings) {
        const QDateTime now = MeetingLabels::dateOf(m_frameTime);
        const QTimeZone zone = QTimeZone::systemTimeZone();
        for (const EventInfo &event : m_meetings->upcomingEvents()) {
            // Tested before the append, so rows stop at the limit and keep the model's order.
            if (rows.size() == shown)
                break;
            rows.append({event.id, {event.id, event.title, timeLabel(event.start, now, zone)}});
        }
    }
    m_rows->setRows(std::move(rows));
}
