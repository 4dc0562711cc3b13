/*
 * Tests the now-playing models and view over a real MusicManager fed by a fake media back end,
 * fake MPRIS players and a fake HTTP client. A test delivers a snapshot with play(), which stamps
 * it with the manual clock, then moves that clock or answers pending requests and reads what the
 * models report. Commands travel the other way and are checked in the fakes' records of calls. The
 * early tests use the models without a view; the output menu and artwork tests load the real QML
 * view.
 */
#include "AudioOutput.h"
#include "CatalogFeatures.h"
#include "FakeAudioServer.h"
#include "FakeHttpClient.h"
#include "FakeMediaBackend.h"
#include "FakeMouseButtons.h"
#include "FakeMprisPlayers.h"
#include "ManualScheduler.h"
#include "MusicManager.h"
#include "FeatureRegistry.h"
#include "NotchViewModel.h"
#include "QuickItems.h"
#include "QuickTeardown.h"
#include "QmlRegistration.h"
#include "NowPlayingPanel.h"
#include "PlaybackProgress.h"
#include "QueuePane.h"
#include "SyncedLyrics.h"
#include "QuickViewHarness.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQuickTest/quicktest.h>
#include <gtest/gtest.h>

namespace nowplayingview_tests {

// Builds a snapshot without a timestamp, which play() adds, and without artwork. The rate follows
// the playing flag: 1 while playing, 0 when paused.
MediaSnapshot track(const QString &title, std::optional<double> duration, double elapsed, bool playing,
                    const QString &bundle = QStringLiteral("org.gnome.Rhythmbox3"))
{
    MediaSnapshot s;
    s.hasSession = true;
    s.title = title;
    s.artist = QStringLiteral("Artist");
    s.isPlaying = playing;
    s.playbackRate = playing ? 1.0 : 0.0;
    s.duration = duration;
    s.elapsed = elapsed;
    s.bundleID = bundle;
    return s;
}

// The real now-playing model over a fake back end, on the manual clock.
class NowPlayingView : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The same manual clock fills both clock slots, so playback time moves when a test
        // advances it.
        music =
            std::make_unique<MusicManager>(MusicEnvironment{sources, nullptr, &clock, &clock, nullptr, players, &http});
        music->start();
    }
    FakeMediaBackend &backend() { return *sources->adapterGiven; }
    // Stamps a copy with the current time, so the elapsed value counts from this moment. The same
    // snapshot can be played again later and gets a fresh stamp.
    void play(const MediaSnapshot &s)
    {
        MediaSnapshot stamped = s;
        stamped.timestamp = clock.now();
        backend().deliver(stamped);
    }
    // Keeps the recorded commands that contain "seek", in the order they were sent.
    QStringList seeks() const { return sources->adapterGiven->calls.filter(QStringLiteral("seek")); }

    ManualScheduler clock;
    FakeHttpClient http;
    FakeMouseButtons buttons;
    std::shared_ptr<FakeMediaSources> sources = std::make_shared<FakeMediaSources>();
    std::shared_ptr<FakeMprisPlayers> players = std::make_shared<FakeMprisPlayers>();
    // Declared last and so destroyed first, while the clock and HTTP client it points to still
    // exist.
    std::unique_ptr<MusicManager> music;
};

TEST_F(NowPlayingView, PaneFollowsTheSessionThenQueueThenLyrics)
{
    using P = NowPlayingPanel::Pane;
    struct Case {
        bool session, queue, lyrics;
        P pane;
    };
    // The table covers the eight combinations of three flags. Without a session the pane is Idle
    // whatever was chosen, and with both panes chosen the queue wins over the lyrics.
    const Case cases[] = {
        {false, false, false, P::Idle}, {false, true, false, P::Idle},   {false, false, true, P::Idle},
        {false, true, true, P::Idle},   {true, false, false, P::Player}, {true, false, true, P::Lyrics},
        {true, true, false, P::Queue},  {true, true, true, P::Queue},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.session << c.queue << c.lyrics);
        EXPECT_EQ(NowPlayingPanel::choose(c.session, c.queue, c.lyrics), c.pane);
    }
}

TEST_F(NowPlayingView, PillsSwitchPanesAndTheChoiceOutlivesASessionAndTheView)
{
    const NotchGeometry geometry =
        NotchGeometry::probe({QStringLiteral("HDMI-1"), QRectF(0, 0, 1920, 1080), 0, std::nullopt, std::nullopt});
    NotchViewModel vm(geometry, clock, buttons);
    vm.open(NotchTab::NowPlaying);
    NowPlayingPanel panel;
    panel.setVm(&vm);
    panel.setMusic(music.get());
    EXPECT_EQ(panel.pane(), NowPlayingPanel::Idle);

    play(track(QStringLiteral("Song"), 200, 0, true));
    EXPECT_EQ(panel.pane(), NowPlayingPanel::Player);
    panel.setQueue(true);
    EXPECT_EQ(panel.pane(), NowPlayingPanel::Queue);
    // The queue and lyrics panes make the panel 332 high, against 308 for the player, so switching
    // panes also resizes the panel.
    EXPECT_EQ(vm.currentOpenSize().height(), 332);
    panel.setLyrics(true); // LYRICS in the queue pane: straight to the lyrics
    EXPECT_EQ(panel.pane(), NowPlayingPanel::Lyrics);
    panel.setQueue(false); // leaving a pane that is not shown changes nothing
    EXPECT_EQ(panel.pane(), NowPlayingPanel::Lyrics);

    backend().deliver(MediaSnapshot::empty()); // the session ends: idle, the choice stays
    EXPECT_EQ(panel.pane(), NowPlayingPanel::Idle);
    play(track(QStringLiteral("Next"), 200, 0, true));
    EXPECT_EQ(panel.pane(), NowPlayingPanel::Lyrics);

    // The view made again (the panel closed and opened) finds the choice and the panel's size.
    NowPlayingPanel again;
    // The second panel gets the same view model and was told nothing about lyrics, so the choice
    // it finds cannot live in the first panel object.
    again.setVm(&vm);
    again.setMusic(music.get());
    EXPECT_EQ(again.pane(), NowPlayingPanel::Lyrics);
    EXPECT_EQ(vm.currentOpenSize().height(), 332);

    panel.setLyrics(false); // LYRICS again: back to the player, the panel its own height
    EXPECT_EQ(panel.pane(), NowPlayingPanel::Player);
    // A change made through one panel shows in the other at once, because they share the choice.
    EXPECT_EQ(again.pane(), NowPlayingPanel::Player);
    EXPECT_EQ(vm.currentOpenSize().height(), 308);

    panel.setQueue(true); // another tab forgets the choice
    // Leaving for another tab clears the queue choice, unlike the end of a session above, which
    // kept the lyrics.
    vm.open(NotchTab::Dashboard);
    vm.open(NotchTab::NowPlaying);
    EXPECT_EQ(panel.pane(), NowPlayingPanel::Player);
    EXPECT_EQ(vm.currentOpenSize().height(), 308);
}

TEST_F(NowPlayingView, TextsFallBackWhenTheRecordLacksThem)
{
    // An empty record gives a dash for the title and a single space, not an empty string, for the
    // subtitle.
    MediaSnapshot bare;
    EXPECT_EQ(NowPlayingPanel::titleText(bare), QStringLiteral("\u2014"));
    EXPECT_EQ(NowPlayingPanel::subtitleText(bare), QStringLiteral(" "));
    bare.album = QStringLiteral("Album");
    EXPECT_EQ(NowPlayingPanel::subtitleText(bare), QStringLiteral("Album"));
    // The album is still set here, so this shows the artist taking precedence over it.
    bare.artist = QStringLiteral("Artist");
    EXPECT_EQ(NowPlayingPanel::subtitleText(bare), QStringLiteral("Artist"));
    // An empty player name gives the generic badge; a known name is put in capitals.
    EXPECT_EQ(NowPlayingPanel::badgeText({}), QStringLiteral("NOW PLAYING"));
    EXPECT_EQ(NowPlayingPanel::badgeText(QStringLiteral("Rhythmbox")), QStringLiteral("RHYTHMBOX"));
}

TEST_F(NowPlayingView, ActiveLyricLineIsTheLastStartedOfTheLeadingRun)
{
    // Two lines share the start time 20, to check which one is picked when starts are equal.
    const QList<LyricLine> lines = {{0, 12.5, "a"}, {1, 20, "b"}, {2, 20, "c"}, {3, 31, ""}};
    struct Case {
        std::optional<double> position;
        int active;
    };
    // A line counts as started about a thousandth early: 12.499 lights the line at 12.5, 12.498
    // does not. At 20 both equal starts have passed, and the later one, index 2, wins. Past the
    // last start, as at 500, the last line stays active.
    const Case cases[] = {
        {std::nullopt, -1}, {3, -1}, {12.498, -1}, {12.499, 0}, {12.5, 0}, {19.9, 0}, {20, 2}, {30.9, 2}, {500, 3},
    };
    for (const Case &c : cases) {
        // The -1 is just a label in the failure message; the call below gets the real empty value.
        SCOPED_TRACE(c.position.value_or(-1));
        EXPECT_EQ(SyncedLyrics::activeIndex(lines, c.position), c.active);
    }
    // An empty list has no active line, whatever the position.
    EXPECT_EQ(SyncedLyrics::activeIndex({}, 40), -1);
    // With the position unknown only a line at the very start can be active.
    EXPECT_EQ(SyncedLyrics::activeIndex({{0, 0.001, "x"}, {1, 0.002, "y"}}, std::nullopt), 0);
}

TEST_F(NowPlayingView, SyncedLyricsMoveOnlyWhenTheLineChangesAndSeekToATappedLine)
{
    SyncedLyrics lyrics;
    lyrics.setMusic(music.get());
    play(track(QStringLiteral("Song"), 200, 0, true));
    // A new track sends one lyrics request, which stays open until the test replies to it by
    // index.
    ASSERT_EQ(http.sent().size(), 1);
    // The lines start at 1, 3 and 5 seconds. The one at 3 has no text and is shown as a music
    // note, so it keeps its row and can still be lit.
    http.reply(0, FakeHttpClient::response(200, R"({"syncedLyrics":"[00:01.00]one\n[00:03.00]\n[00:05.00]three"})"));
    ASSERT_EQ(music->lyrics()->status(), LyricsManager::Synced);
    QStringList texts;
    for (const QVariant &row : lyrics.rows())
        texts << row.toMap().value(QStringLiteral("text")).toString();
    EXPECT_EQ(texts, (QStringList{"one", QStringLiteral("\u266A"), "three"}));

    EXPECT_FALSE(lyrics.sync()); // before the first line: nothing lit, nothing to scroll
    clock.advance(1.5);
    EXPECT_TRUE(lyrics.sync());
    EXPECT_EQ(lyrics.active(), 0);
    clock.advance(0.25);
    EXPECT_FALSE(lyrics.sync()); // the same line: no redraw
    // 1.5 + 0.25 + 2 = 3.75, which is past 3 and before 5: the line without text is active.
    clock.advance(2);
    EXPECT_TRUE(lyrics.sync());
    EXPECT_EQ(lyrics.active(), 1);

    // The argument is a row index, not a time: row 2 starts at 5 seconds, hence "seek 5".
    lyrics.seekTo(2);
    EXPECT_EQ(seeks(), QStringList{QStringLiteral("seek 5")});
    EXPECT_TRUE(lyrics.sync()); // the model shows the sought position at once
    EXPECT_EQ(lyrics.active(), 2);

    // Another track's plain text: blank lines keep a row, nothing is lit.
    play(track(QStringLiteral("Other"), 200, 0, true));
    ASSERT_EQ(http.sent().size(), 2);
    http.reply(1, FakeHttpClient::response(200, R"({"plainLyrics":"a\n\nb"})"));
    texts.clear();
    for (const QVariant &row : lyrics.rows())
        texts << row.toMap().value(QStringLiteral("text")).toString();
    EXPECT_EQ(texts, (QStringList{"a", " ", "b"}));
    // The active line was 2 before this track. It is cleared when the lyrics change, before sync()
    // is called, which is why the sync below finds nothing to do.
    EXPECT_EQ(lyrics.active(), -1);
    EXPECT_FALSE(lyrics.sync());
}

TEST_F(NowPlayingView, ScrubHoldsTheFractionWhileDraggingAndSeeksOnceOnRelease)
{
    play(track(QStringLiteral("Long"), 3725, 0, true));
    PlaybackProgress progress(clock);
    progress.setMusic(music.get());
    EXPECT_EQ(progress.elapsedText(), QStringLiteral("0:00"));
    // 3725 seconds is 1 hour, 2 minutes and 5 seconds. The sign is the Unicode minus U+2212, not a
    // hyphen, so the strings have to match it exactly.
    EXPECT_EQ(progress.remainingText(), QStringLiteral("\u22121:02:05"));

    clock.advance(100);
    progress.drag(0.2);
    clock.advance(1);
    progress.drag(0.5);
    progress.drag(1.7); // past the end: clamped
    progress.drag(0.5);
    // Dragging moves the shown value and sends nothing; a seek per movement would flood the
    // player.
    EXPECT_TRUE(seeks().isEmpty());
    EXPECT_DOUBLE_EQ(progress.fraction(), 0.5);
    // Half of 3725 is 1862.5 seconds, shown as 31:02 with the half second dropped. The remaining
    // time is the same 1862.5.
    EXPECT_EQ(progress.elapsedText(), QStringLiteral("31:02"));
    EXPECT_EQ(progress.remainingText(), QStringLiteral("\u221231:02"));

    // Release sends the seek and keeps the released value on show for half a second.
    progress.release(0.5);
    EXPECT_EQ(seeks(), QStringList{QStringLiteral("seek 1862.5")});
    clock.advance(0.4);
    progress.drag(0.25); // a new drag inside the hold keeps its own value shown
    // 0.4 + 0.2 = 0.6 has passed since the first release, longer than its hold. The hold must not
    // end the new drag, so 0.25 stays.
    clock.advance(0.2);
    EXPECT_DOUBLE_EQ(progress.fraction(), 0.25);
    progress.release(1.0);
    EXPECT_EQ(seeks().last(), QStringLiteral("seek 3725"));
    // The hold starts anew with the second release: it still stands at 0.49 and has ended at 0.5.
    clock.advance(0.49);
    EXPECT_TRUE(progress.isHeld());
    clock.advance(0.01); // then the live position takes over
    EXPECT_FALSE(progress.isHeld());
    EXPECT_EQ(progress.elapsedText(), QStringLiteral("1:02:05"));
    EXPECT_EQ(progress.remainingText(), QStringLiteral("\u22120:00"));
    // Two releases gave two seeks; the drags between them added none.
    EXPECT_EQ(seeks().size(), 2);
}

TEST_F(NowPlayingView, ProgressWithoutADurationShowsNoBarAndNeverSeeks)
{
    PlaybackProgress progress(clock);
    progress.setMusic(music.get());
    // A missing, a zero and a negative duration are treated alike. A fraction of them is no usable
    // position, so release() must send nothing.
    for (const std::optional<double> duration : {std::optional<double>(), std::optional(0.0), std::optional(-3.0)}) {
        play(track(QStringLiteral("Stream"), duration, 5, true));
        EXPECT_FALSE(progress.hasDuration());
        progress.release(0.5);
        EXPECT_TRUE(seeks().isEmpty());
    }
    // A known duration without a position: 0 and the whole track remaining.
    MediaSnapshot noPosition = track(QStringLiteral("Song"), 90, 0, false);
    // Without a position the elapsed time stays at 0:00 although the clock moves on, which leaves
    // the full 90 seconds, 1:30, as remaining.
    noPosition.elapsed.reset();
    play(noPosition);
    clock.advance(1);
    EXPECT_EQ(progress.elapsedText(), QStringLiteral("0:00"));
    EXPECT_EQ(progress.remainingText(), QStringLiteral("\u22121:30"));
    EXPECT_DOUBLE_EQ(progress.tickInterval(), 60);
}

TEST_F(NowPlayingView, QueueIsReadWhenShownAndWhenTheTrackOrPlayerChanges)
{
    const QString rhythmbox = QStringLiteral("org.gnome.Rhythmbox3");
    players->running = {rhythmbox};
    players->lists[rhythmbox] = {{"/t/1", "/t/2"}, "/t/1", std::nullopt};
    // MPRIS gives lengths in microseconds: 185,000,000 is 185 seconds, shown as 3:05.
    players->trackMetadata["/t/1"] = {{"xesam:title", "First"}, {"mpris:length", qlonglong(185'000'000)}};
    // The empty title and zero length must come out as a dash and an empty duration, not as a
    // blank row or 0:00.
    players->trackMetadata["/t/2"] = {{"xesam:title", ""}, {"mpris:length", qlonglong(0)}};
    // Counts the track list requests made so far, whether or not they have been answered.
    const auto reads = [&] { return players->calls.filter(QStringLiteral("trackList")).size(); };

    QueuePane pane;
    pane.setMusic(music.get());
    play(track(QStringLiteral("First"), 185, 0, true, rhythmbox));
    EXPECT_EQ(reads(), 0); // not on screen: nothing is read
    pane.setShown(true);
    EXPECT_EQ(reads(), 1);
    // The fake holds its answers until this call, so the queue's status is checked after it.
    players->answerAll();
    ASSERT_EQ(music->queue()->status(), QueueManager::Loaded);
    EXPECT_EQ(pane.header(), QStringLiteral("Up next"));
    const QVariantList rows = pane.rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toMap().value("duration").toString(), QStringLiteral("3:05"));
    EXPECT_EQ(rows[1].toMap().value("title").toString(), QStringLiteral("\u2014"));
    EXPECT_EQ(rows[1].toMap().value("duration").toString(), QString());

    // The clock and the reported position both move by 5, as in normal playback of one track.
    clock.advance(5);
    play(track(QStringLiteral("First"), 185, 5, true, rhythmbox)); // the same track: no read
    EXPECT_EQ(reads(), 1);
    play(track(QStringLiteral("Second"), 185, 0, true, rhythmbox));
    EXPECT_EQ(reads(), 2);
    players->answerAll();

    // Another player without a track list: private, named, with the button that brings its
    // window forward where the player says it can; starting it again would open a second one.
    const QString spotify = QStringLiteral("spotify");
    players->running.insert(spotify);
    // The title is the same as before, so the change of player alone has to bring the new reading.
    play(track(QStringLiteral("Second"), 185, 0, true, spotify));
    players->answerAll();
    EXPECT_EQ(music->queue()->status(), QueueManager::Unavailable);
    EXPECT_EQ(pane.privateTitle(), QStringLiteral("Spotify keeps its queue private"));
    EXPECT_FALSE(pane.canOpenPlayer()) << "CanRaise is false";
    // Raising the window becomes possible here, and the next track makes the pane ask the player
    // again.
    players->raisable.insert(spotify);
    play(track(QStringLiteral("Third"), 185, 0, true, spotify));
    players->answerAll();
    ASSERT_TRUE(pane.canOpenPlayer());
    pane.openPlayer();
    EXPECT_EQ(players->calls.last(), "raise spotify");
    EXPECT_EQ(QueuePane::privateText({}), QStringLiteral("This app keeps its queue private"));
    EXPECT_EQ(QueuePane::headerText(QStringLiteral("Road Trip")), QStringLiteral("Playing from Road Trip"));

    // Taken as a baseline, so the check covers just the track change that follows while the pane
    // is hidden.
    const auto readsShown = reads();
    pane.setShown(false);
    play(track(QStringLiteral("Fourth"), 185, 0, true, rhythmbox));
    EXPECT_EQ(reads(), readsShown);
}

// The output menu of the player pane over the real output list: the outputs that can play,
// the default one checked, a choice sent to the sound server, the panel held open meanwhile.
TEST_F(NowPlayingView, TheOutputMenuOffersThePlayableOutputsAndChoosesOne)
{
    // Builds an output with the fields this test needs. A channel count of 0 marks one that cannot
    // play.
    const auto sink = [](quint32 index, const char *name, const char *description, int channels) {
        AudioDevice d;
        d.index = index;
        d.name = QString::fromLatin1(name);
        d.description = QString::fromLatin1(description);
        d.channels = channels;
        return d;
    };
    // The program's output list over a fake sound server.
    CatalogFeatures set{clock};
    FakeAudioServer &audio = set.layers.audio;
    audio.setConnected(true);
    audio.replaceSinks(
        {sink(0, "speakers", "Speakers", 2), sink(1, "silent", "Silent", 0), sink(2, "headset", "Headset", 2)});
    // The default is the last output in the list, so the check mark cannot be right merely by
    // falling on the first entry.
    audio.setDefaults(QStringLiteral("headset"), {});
    AudioOutput &output = set.get<AudioOutput>();
    output.warmUp();

    const NotchGeometry geometry =
        NotchGeometry::probe({QStringLiteral("HDMI-1"), QRectF(0, 0, 1920, 1080), 0, std::nullopt, std::nullopt});
    NotchViewModel vm(geometry, clock, buttons);
    vm.open(NotchTab::NowPlaying);
    play(track(QStringLiteral("Song"), 200, 0, true));

    QuickViewHarness ui;
    QQuickView &view = ui.view;
    ui.install(music.get());
    ui.install(&output);
    view.setInitialProperties({{"vm", QVariant::fromValue(&vm)}});
    vm.showIn(&view);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(560, 202);
    ASSERT_TRUE(ui.load(QStringLiteral("nowplaying/NowPlayingView")));
    ui.click("outputMenuButton");
    QObject *menu = view.rootObject()->findChild<QObject *>("outputMenu");
    ASSERT_TRUE(menu);
    // Opening is not finished when the click returns, so the test waits up to 5 seconds for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }, 5000));
    EXPECT_TRUE(vm.menuOpen());
    // The Controls menu the rows are shown in, made by the first popup.
    QObject *shown = menu->property("menu").value<QObject *>();
    ASSERT_TRUE(shown);
    QList<QQuickItem *> entries;
    // The menu is reached as a plain QObject, so itemAt is called by name through the meta-object
    // system.
    for (int i = 0; i < shown->property("count").toInt(); ++i) {
        QQuickItem *entry = nullptr;
        QMetaObject::invokeMethod(shown, "itemAt", Q_RETURN_ARG(QQuickItem *, entry), Q_ARG(int, i));
        entries << entry;
    }
    ASSERT_EQ(entries.size(), 2) << "an output without channels cannot play";
    EXPECT_EQ(entries[0]->property("text").toString(), QStringLiteral("Speakers"));
    EXPECT_EQ(entries[0]->objectName(), QStringLiteral("outputEntry"));
    // Silent is left out, so the entries are Speakers and Headset, and the mark is on Headset, the
    // default.
    EXPECT_FALSE(entries[0]->property("checked").toBool());
    EXPECT_TRUE(entries[1]->property("checked").toBool());

    ui.click(entries[0]);
    // The click sends a request to the server, naming the output; it does not itself make that
    // output the default.
    ASSERT_EQ(audio.defaultRequests.size(), 1);
    EXPECT_EQ(audio.defaultRequests[0].name, QStringLiteral("speakers"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->property("visible").toBool(); }, 5000));
    // The hold on the panel has to end with the menu, or the panel would stay open.
    EXPECT_FALSE(vm.menuOpen());

    // The check moves when the server reports the new default; without a server nothing is offered.
    audio.answerDefault(true);
    ui.click("outputMenuButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }, 5000));
    EXPECT_EQ(menu->property("menu").value<QObject *>(), shown) << "made once";
    QQuickItem *first = nullptr;
    QMetaObject::invokeMethod(shown, "itemAt", Q_RETURN_ARG(QQuickItem *, first), Q_ARG(int, 0));
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->property("checked").toBool());
    // The connection drops while the menu is open. Its rows are replaced in place by a single
    // disabled entry, which keeps the menu from being empty.
    audio.setConnected(false);
    ASSERT_EQ(shown->property("count").toInt(), 1);
    QMetaObject::invokeMethod(shown, "itemAt", Q_RETURN_ARG(QQuickItem *, first), Q_ARG(int, 0));
    EXPECT_EQ(first->objectName(), QStringLiteral("noOutputs"));
    EXPECT_FALSE(first->isEnabled());
    ui.release();
}

}

namespace nowplayingview_tests {
// Plays a track with a cover, one without and the first again, and follows one image item through
// the changes. Afterwards it shows the window and measures the layout.
TEST_F(NowPlayingView, ATrackWithoutArtShowsThePlaceholderNotThePreviousCover)
{
    const NotchGeometry geometry =
        NotchGeometry::probe({QStringLiteral("HDMI-1"), QRectF(0, 0, 1920, 1080), 0, std::nullopt, std::nullopt});
    NotchViewModel vm(geometry, clock, buttons);
    vm.open(NotchTab::NowPlaying);
    MediaSnapshot first = track(QStringLiteral("With cover"), 200, 0, true);
    // Any image that is not null will do; the test looks at whether there is one, not at its
    // pixels.
    first.artwork = QImage(8, 8, QImage::Format_RGB32);
    first.artwork.fill(Qt::red);
    first.artworkID = QStringLiteral("cover-1");
    play(first);
    FakeAudioServer audio;
    AudioOutput output(audio);

    QuickViewHarness ui;
    QQuickView &view = ui.view;
    ui.install(music.get());
    ui.install(&output);
    view.setInitialProperties({{"vm", QVariant::fromValue(&vm)}});
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(560, 202);
    ASSERT_TRUE(ui.load(QStringLiteral("nowplaying/NowPlayingView")));
    QQuickItem *art = findItem(view.rootObject(), QStringLiteral("artworkImage"));
    ASSERT_TRUE(art);
    EXPECT_TRUE(art->property("hasImage").toBool());

    // track() sets no artwork, so both the manager and the image item have to drop the red cover.
    play(track(QStringLiteral("Without cover"), 180, 0, true));
    EXPECT_FALSE(music->hasArtwork());
    EXPECT_FALSE(art->property("hasImage").toBool()) << "the previous track's cover stayed";

    // Coming back to the same artworkID must show the cover again, although it was cleared in
    // between.
    play(first);
    EXPECT_TRUE(art->property("hasImage").toBool());

    // The room left is shared: no wide empty band opens between the artist and the bar.
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Qt Quick positions laid-out items in the polish step, so measuring before it could read old
    // coordinates.
    ASSERT_TRUE(QQuickTest::qWaitForPolish(&view));
    QQuickItem *subtitle = findItem(view.rootObject(), QStringLiteral("subtitle"));
    QQuickItem *progress = findItem(view.rootObject(), QStringLiteral("progressSection"));
    ASSERT_TRUE(subtitle && progress);
    // The distance from the subtitle's bottom edge to the top of the progress section, taken in
    // scene coordinates because items in different parents have different origins. With the
    // subtitle ending at y 100, the section may start between 106 and 130.
    const double gap =
        progress->mapToScene(QPointF(0, 0)).y() - subtitle->mapToScene(QPointF(0, subtitle->height())).y();
    EXPECT_GE(gap, 6);
    EXPECT_LE(gap, 30);
    ui.release();
}
}
