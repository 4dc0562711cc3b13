/*
 * Checks the two text lines and the session flag of the now playing tile. Media snapshots are
 * delivered to a music manager through a fake source, and the tile attached to that manager has to
 * follow each of them.
 */
#include "NowPlayingTileSource.h"

#include "CatalogFeatures.h"
#include "FakeMediaBackend.h"

#include <QThreadPool>
#include <gtest/gtest.h>

TEST(NowPlayingTileSource, LinesFallBackFromArtistToAlbumToABlank)
{
    EXPECT_EQ(NowPlayingTileSource::titleText(QStringLiteral("Song")), "Song");
    EXPECT_EQ(NowPlayingTileSource::titleText(std::nullopt), "—");
    EXPECT_EQ(NowPlayingTileSource::secondLineText(QStringLiteral("Artist"), QStringLiteral("Album")), "Artist");
    EXPECT_EQ(NowPlayingTileSource::secondLineText(std::nullopt, QStringLiteral("Album")), "Album");
    // The blank is one space, not an empty string.
    EXPECT_EQ(NowPlayingTileSource::secondLineText(std::nullopt, std::nullopt), " ");
}

TEST(NowPlayingTileSource, FollowsTheSessionAndFallsBackFromArtistToAlbum)
{
    ManualScheduler time;
    time.setNow(QDateTime(QDate(2026, 12, 15), QTime(9, 0), QTimeZone::utc()));
    auto media = std::make_shared<FakeMediaSources>();
    // The fake source has to be put into the layers here, while the feature set is being built.
    CatalogFeatures set{time, [&](FakePlatformLayers &layers) { layers.music.sources = media; }};
    auto &music = set.get<MusicManager>();
    music.start();
    NowPlayingTileSource tile;
    tile.setMusic(&music);
    EXPECT_FALSE(tile.hasSession());

    MediaSnapshot s;
    s.hasSession = true;
    s.isPlaying = true;
    s.title = QStringLiteral("Song");
    s.album = QStringLiteral("Album");
    s.timestamp = time.now();
    media->adapterGiven->deliver(s);
    EXPECT_TRUE(tile.hasSession());
    EXPECT_EQ(tile.title(), "Song");
    EXPECT_EQ(tile.secondLine(), "Album");

    // The snapshot is reused with its session still on, so only the texts fall back.
    s.title.reset();
    s.album.reset();
    media->adapterGiven->deliver(s);
    EXPECT_EQ(tile.title(), "—");
    EXPECT_EQ(tile.secondLine(), " ");

    s.hasSession = false;
    media->adapterGiven->deliver(s);
    EXPECT_FALSE(tile.hasSession());
    // Lets work in the global thread pool finish before the locals above are destroyed.
    QThreadPool::globalInstance()->waitForDone();
}
