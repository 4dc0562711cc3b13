/*
 * Turns the music model's snapshot into the session flag and the two lines of text that the tile
 * binds to. The getters keep no copy of the texts: they read the model again on each call, and two
 * of the model's signals are passed on as the single signal changed, which makes the bindings call
 * them again.
 */
#include "NowPlayingTileSource.h"

#include "panel/TileSource.h"

QString NowPlayingTileSource::titleText(const std::optional<QString> &title)
{
    return title.value_or(QStringLiteral("—"));
}

QString NowPlayingTileSource::secondLineText(const std::optional<QString> &artist, const std::optional<QString> &album)
{
    // An artist that is present but empty is still returned; the album is used only when the
    // artist is nullopt.
    if (artist)
        return *artist;
    return album.value_or(QStringLiteral(" "));
}

void NowPlayingTileSource::takeFeatures(FeatureRegistry &features)
{
    setMusic(features.get<MusicManager>());
}

void NowPlayingTileSource::setMusic(MusicManager *music)
{
    if (TileSource::follow(this, m_music, music, [this](MusicManager *m) {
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
    return titleText(m_music ? m_music->snapshot().title : std::optional<QString>());
}

QString NowPlayingTileSource::secondLine() const
{
    if (!m_music)
        return secondLineText(std::nullopt, std::nullopt);
    const MediaSnapshot snapshot = m_music->snapshot();
    return secondLineText(snapshot.artist, snapshot.album);
}
