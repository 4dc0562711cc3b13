#pragma once

#include "AppFeature.h"
#include "FeatureRegistry.h"
#include "MediaBackend.h"
#include "MediaSnapshot.h"

#include <QColor>
#include <QImage>
#include <QObject>

// The one now-playing model. Until a media back end is wired in there is no session: no
// artwork, a white accent and nothing playing. All state changes on the main thread.
class MusicManager : public QObject, public AppFeature {
    Q_OBJECT
    Q_PROPERTY(bool hasActiveSession READ hasActiveSession NOTIFY hasActiveSessionChanged)
    Q_PROPERTY(QImage artwork READ artwork NOTIFY artworkChanged)
    Q_PROPERTY(bool hasArtwork READ hasArtwork NOTIFY artworkChanged)
    Q_PROPERTY(QColor albumAccentColor READ albumAccentColor NOTIFY albumAccentColorChanged)
    Q_PROPERTY(MediaSnapshot snapshot READ snapshot NOTIFY snapshotChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY snapshotChanged)
    Q_PROPERTY(bool volumeMonitoring READ isVolumeMonitoring NOTIFY volumeMonitoringChanged)

public:
    explicit MusicManager(QObject *parent = nullptr);
    ~MusicManager() override;
    static MusicManager *create(QQmlEngine *engine, QJSEngine *) { return FeatureRegistry::singleton<MusicManager>(engine); }

    bool hasActiveSession() const { return m_hasActiveSession; }
    QImage artwork() const { return m_artwork; }
    bool hasArtwork() const { return !m_artwork.isNull(); }
    QColor albumAccentColor() const { return m_albumAccentColor; }
    MediaSnapshot snapshot() const { return m_snapshot; }
    bool isPlaying() const { return m_snapshot.isPlaying; }
    // The current media back end; null while none runs.
    MediaBackend *backend() const { return m_backend; }
    bool isVolumeMonitoring() const { return m_volumeMonitoring; }

    void start() override;
    virtual void stop();
    // At quit: stops the session.
    void flush() override { stop(); }
    // Keeps the published volume current while a panel is open.
    virtual void startVolumeMonitoring();
    virtual void stopVolumeMonitoring();

Q_SIGNALS:
    void hasActiveSessionChanged();
    void artworkChanged();
    void albumAccentColorChanged();
    void snapshotChanged();
    void volumeMonitoringChanged();

protected:
    void setHasActiveSession(bool value);
    void setArtwork(const QImage &image);
    void setAlbumAccentColor(const QColor &color);
    void setSnapshot(const MediaSnapshot &snapshot);
    void setBackend(MediaBackend *backend) { m_backend = backend; }

private:
    bool m_hasActiveSession = false;
    QImage m_artwork;
    QColor m_albumAccentColor = Qt::white;
    MediaSnapshot m_snapshot;
    MediaBackend *m_backend = nullptr;
    bool m_volumeMonitoring = false;
};
