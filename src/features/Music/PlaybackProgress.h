#pragma once

#include "MusicManager.h"
#include "Scheduler.h"
#include "TakesFeatures.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The Now Playing progress bar and its two time labels. While the user drags, the bar and the
// labels show the dragged fraction and the player is not asked to seek; the release seeks once,
// to fraction × duration, and the released fraction stays shown for half a second, the time a
// player takes to report its new position. The view calls refresh() on its timeline's ticks.
class PlaybackProgress : public QObject, public TakesFeatures<PlaybackProgress> {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(MusicManager *music READ music NOTIFY musicChanged)
    Q_PROPERTY(bool hasDuration READ hasDuration NOTIFY trackChanged)
    Q_PROPERTY(double fraction READ fraction NOTIFY changed)
    Q_PROPERTY(bool held READ isHeld NOTIFY changed)
    Q_PROPERTY(QString elapsedText READ elapsedText NOTIFY changed)
    Q_PROPERTY(QString remainingText READ remainingText NOTIFY changed)
    // Seconds between refreshes: twice a second while playing, once a minute while paused.
    Q_PROPERTY(double tickInterval READ tickInterval NOTIFY trackChanged)

public:
    explicit PlaybackProgress(QObject *parent = nullptr);
    PlaybackProgress(Scheduler &scheduler, QObject *parent = nullptr);

    MusicManager *music() const { return m_music; }
    void takeFeatures(FeatureRegistry &features);
    void setMusic(MusicManager *music);

    bool hasDuration() const;
    // Held fraction, else the position over the duration, within 0…1.
    double fraction() const;
    bool isHeld() const { return m_held.has_value(); }
    // The shown position and max(duration − position, 0) after U+2212.
    QString elapsedText() const;
    QString remainingText() const;
    double tickInterval() const;

    // A drag step: shows the fraction, asks nothing of the player.
    Q_INVOKABLE void drag(double fraction);
    // The release: one seek, the fraction held for kHoldSeconds.
    Q_INVOKABLE void release(double fraction);
    // Re-reads the live position.
    Q_INVOKABLE void refresh();

    static constexpr double kHoldSeconds = 0.5;

Q_SIGNALS:
    void musicChanged();
    // The shown position or the held fraction moved.
    void changed();
    // The track's length or playing state may have changed.
    void trackChanged();

private:
    std::optional<double> duration() const;
    // The position shown: the held fraction of the track, else the live position, else 0.
    double shownPosition() const;

    Scheduler &m_scheduler;
    QPointer<MusicManager> m_music;
    QMetaObject::Connection m_snapshotConnection;
    std::optional<double> m_held;
    TaskHandle m_clear;
};
