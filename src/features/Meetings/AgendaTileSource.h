#pragma once

#include "KeyedListModel.h"
#include "design/FrameTicker.h"
#include "MeetingManager.h"
#include "TakesFeatures.h"

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QTimeZone>
#include <QtQml/qqmlregistration.h>

// The dashboard's agenda tile (calendar/AgendaTile.qml): the first two upcoming events. Their
// time lines are taken on the meeting views' frames (MeetingLabels::frameSeconds, aligned), and
// a new list is read against the last frame's time, so the tile counts the minutes as the banner
// does at every moment. The frames run only while the tile follows a meeting model.
class AgendaTileSource : public QObject, public TakesFeatures<AgendaTileSource> {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(MeetingManager *meetings READ meetings NOTIFY meetingsChanged)
    // Rows: eventId (key), title, timeText.
    Q_PROPERTY(KeyedListModel *rows READ rows CONSTANT)
public:
    static constexpr int shown = 2;
    explicit AgendaTileSource(QObject *parent = nullptr);
    MeetingManager *meetings() const { return m_meetings; }
    void takeFeatures(FeatureRegistry &features);
    void setMeetings(MeetingManager *meetings);
    KeyedListModel *rows() const { return m_rows; }

    // An event's time line: "now" within the last minute or after the start, "in 12m" up to 59
    // minutes (MeetingLabels::minutesUntil), else the start in the locale's short time style.
    static QString timeLabel(const QDateTime &start, const QDateTime &now, const QTimeZone &zone,
                             const QLocale &locale = QLocale());
Q_SIGNALS:
    void meetingsChanged();

private:
    void refresh();
    QPointer<MeetingManager> m_meetings;
    KeyedListModel *m_rows;
    FrameTicker m_frames;
    double m_frameTime = 0;
};
