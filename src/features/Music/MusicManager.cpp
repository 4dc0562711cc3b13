#include "MusicManager.h"

MusicManager::MusicManager(QObject *parent) : QObject(parent) {}

MusicManager::~MusicManager() = default;

void MusicManager::start() {}

void MusicManager::stop() {}

void MusicManager::startVolumeMonitoring()
{
    if (m_volumeMonitoring)
        return;
    m_volumeMonitoring = true;
    Q_EMIT volumeMonitoringChanged();
}

void MusicManager::stopVolumeMonitoring()
{
    if (!m_volumeMonitoring)
        return;
    m_volumeMonitoring = false;
    Q_EMIT volumeMonitoringChanged();
}

void MusicManager::setHasActiveSession(bool value)
{
    if (m_hasActiveSession == value)
        return;
    m_hasActiveSession = value;
    Q_EMIT hasActiveSessionChanged();
}

void MusicManager::setArtwork(const QImage &image)
{
    m_artwork = image;
    Q_EMIT artworkChanged();
}

void MusicManager::setAlbumAccentColor(const QColor &color)
{
    if (m_albumAccentColor == color)
        return;
    m_albumAccentColor = color;
    Q_EMIT albumAccentColorChanged();
}

void MusicManager::setSnapshot(const MediaSnapshot &snapshot)
{
    m_snapshot = snapshot;
    Q_EMIT snapshotChanged();
}
