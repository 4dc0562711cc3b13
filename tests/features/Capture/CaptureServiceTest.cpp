/*
 * Follows captures from the request through the launch delay and the tool's result to the shelf
 * and the live activity notice, with fake tools and a manual clock in the program's feature set. A
 * test advances the time past the delay, plays the tool by finishing a screenshot or ending the
 * recorder, then looks at the state, the shelf and the drops folder. Permissions and removals are
 * handled on the global thread pool, so settle must run before files are checked. Further tests
 * cover quitting, captures left over from an earlier run and the time texts.
 */
#include "CaptureService.h"
#include "CatalogFeatures.h"
#include "FakeCaptureTools.h"
#include "LiveActivityCoordinator.h"
#include "ManualScheduler.h"
#include "ShelfManager.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimeZone>

namespace captureservice_tests {
using Service = ::CaptureService;
using State = Service::State;

// Has the same name as the class it tests and hides it inside this namespace; the alias Service is
// how the tests reach the real one.
class CaptureService : public ::testing::Test {
protected:
    CaptureService()
    {
        // Set as local time and then converted, so file names, which use local time, read 14.05.09
        // in whatever zone the test runs.
        time.setNow(QDateTime(QDate(2025, 3, 7), QTime(14, 5, 9), Qt::LocalTime).toUTC());
        shelf.load();
    }
    // Work still queued on the pool touches files in the set's folder, so it has to end before the
    // members are destroyed.
    ~CaptureService() override { settle(); }
    // Until the pool has tightened or removed what the tools left.
    static void settle() { QThreadPool::globalInstance()->waitForDone(); }

    QString drop(const QString &name) const { return QDir(files.drops).filePath(name); }
    QStringList shelved() const
    {
        QStringList paths;
        for (const ShelfItem &item : shelf.items())
            paths.append(item.path);
        return paths;
    }
    bool noticeShown() const
    {
        for (const LiveActivity &a : coordinator.activities())
            if (a.id == QLatin1String("recording"))
                return true;
        return false;
    }
    // Requests a recording and lets it start.
    void record()
    {
        // Leaves the service in the recording state with the fake recorder running. A failed
        // ASSERT returns from this helper only.
        capture.toggleRecording();
        time.advance(Service::launchDelay);
        ASSERT_EQ(capture.state(), State::recording);
    }

    ManualScheduler time;
    // Points at the tools without owning them; the factory below fills it in. It must stay
    // declared before the set, or its own nullptr initializer would run after the factory and
    // could wipe the pointer.
    FakeCaptureTools *tools = nullptr;
    // The program's set, the shelf beside the service; the tools are kept to be driven.
    CatalogFeatures set{time, [this](FakePlatformLayers &layers) {
                            layers.captureTools = [this] {
                                auto made = std::make_unique<FakeCaptureTools>();
                                tools = made.get();
                                return made;
                            };
                        }};
    LiveActivityCoordinator &coordinator = set.activities;
    ShelfManager &shelf = set.get<ShelfManager>();
    const ShelfManager::Files files{set.layers.paths.shelf, set.layers.paths.shelfDrops};
    Service &capture = set.get<Service>();
};

// A screenshot is kept by maim's exit status and a picture in its file, never by its size: a
// small region is a few hundred bytes. A cancelled selection leaves no file and another status.
TEST_F(CaptureService, ScreenshotsStartAfterTheDelayAndAreKeptByStatusAndPictureNotSize)
{
    const QByteArray region = FakeCaptureTools::png({90, 18});
    // Guards the sample itself: if the picture were large, the small region case would no longer
    // show that size is ignored.
    ASSERT_LT(region.size(), 1000);
    struct Case {
        const char *what;
        bool interactive;
        bool succeeded; // maim's exit status was 0
        std::optional<QByteArray> file;
        bool kept;
    };
    // Keeping needs both conditions, and single rows separate them: 2000 bytes that are no picture
    // fail despite a good status, and a proper picture fails when the status is bad.
    const Case cases[] = {
        {"a small region", true, true, region, true},
        {"the whole screen", false, true, FakeCaptureTools::png({1920, 1080}), true},
        {"no file", false, true, std::nullopt, false},
        {"an empty file", false, true, QByteArray(), false},
        {"no picture in the file", true, true, QByteArray(2000, 's'), false},
        {"a cancelled selection", true, false, std::nullopt, false},
        {"a failure that left an empty file", false, false, QByteArray(), false},
        {"a failure that left something else", false, false, QByteArray(300, 's'), false},
        {"a failure that left a picture", true, false, region, false},
    };
    QSignalSpy recordingChanges(&capture, &Service::isRecordingChanged);
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        shelf.clear();
        capture.runScreenshot(c.interactive);
        // One hundredth of a second short of the delay nothing may have started; the next step
        // starts exactly one tool.
        time.advance(Service::launchDelay - 0.01);
        ASSERT_EQ(int(tools->screenshots.size()), index);
        time.advance(0.01);
        ASSERT_EQ(int(tools->screenshots.size()), index + 1);
        const auto &shot = tools->screenshots.back();
        EXPECT_EQ(shot.interactive, c.interactive);
        EXPECT_EQ(QFileInfo(shot.path).dir().path(), files.drops);
        // The seconds are left out because each of the nine cases moves the clock by 0.45 s, about
        // 4 s in all, which stays within the same minute.
        EXPECT_TRUE(QFileInfo(shot.path).fileName().startsWith(QLatin1String("Screenshot 2025-03-07 at 14.05.")));

        tools->finishScreenshot(index++, c.file, c.succeeded);
        EXPECT_EQ(shelved(), c.kept ? QStringList{shot.path} : QStringList{});
        // A rejected file is removed on the pool, so checking for it without this wait would be a
        // race.
        settle();
        // What is kept stays as it was written; a failure leaves nothing behind.
        EXPECT_EQ(QFileInfo::exists(shot.path), c.kept);
        if (c.kept)
            EXPECT_EQ(TestFiles::readAll(shot.path), *c.file);
    }
    // Screenshots share the service with recordings but must not touch the recording state or
    // raise a notice.
    EXPECT_EQ(recordingChanges.count(), 0);
    EXPECT_EQ(coordinator.count(), 0);
}

// Two captures within one second would share a name; the second must not write over the first.
TEST_F(CaptureService, CapturesWithinOneSecondKeepEveryFile)
{
    capture.runScreenshot(false);
    // Both start at the same instant, and the fake writes nothing until finishScreenshot. The
    // second name therefore has to differ, here by a " 2" before the suffix, although the first
    // picture is not written yet.
    capture.runScreenshot(false);
    time.advance(Service::launchDelay);
    ASSERT_EQ(tools->screenshots.size(), 2u);
    const QByteArray first = FakeCaptureTools::png({20, 20});
    tools->finishScreenshot(0, first);
    tools->finishScreenshot(1, FakeCaptureTools::png({30, 30}));
    EXPECT_EQ(QFileInfo(tools->screenshots[0].path).fileName(), "Screenshot 2025-03-07 at 14.05.09.png");
    EXPECT_EQ(QFileInfo(tools->screenshots[1].path).fileName(), "Screenshot 2025-03-07 at 14.05.09 2.png");
    EXPECT_EQ(shelved().size(), 2);
    EXPECT_EQ(TestFiles::readAll(tools->screenshots[0].path), first);
}

// The tools write with the program's umask (0644 here); a capture Halyn keeps is 0600.
TEST_F(CaptureService, KeptCapturesAreTheUsersAlone)
{
    const auto shared = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    // Sets the mode explicitly, so the file starts out as 0644 whatever umask the test itself runs
    // under.
    const auto write = [&](const QString &path, const QByteArray &bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        QFile::setPermissions(path, shared);
    };
    capture.runScreenshot(false);
    time.advance(Service::launchDelay);
    ASSERT_EQ(tools->screenshots.size(), 1u);
    const auto &shot = tools->screenshots.front();
    write(shot.path, FakeCaptureTools::png({40, 40}));
    // Reports success directly because the file has already been written above with the mode under
    // test.
    shot.done(true);

    capture.toggleRecording();
    time.advance(Service::launchDelay);
    ASSERT_EQ(tools->recordings.size(), 1);
    write(tools->recordings.first(), QByteArray(50'000, 'm'));
    capture.stopRecording();
    // With -1 the fake writes no file of its own, so the movie written above, with its mode, is
    // what the service finds.
    tools->recorder->end(-1);

    ASSERT_EQ(shelved().size(), 2);
    settle();
    for (const QString &path : shelved())
        EXPECT_EQ(TestFiles::modeOf(path), 0600) << path.toStdString();
}

// A drops folder a capture has to make again is as private as the rest of the data folder.
TEST_F(CaptureService, ADropsFolderMadeForACaptureIsTheUsersAlone)
{
    // Under this mask a plain mkdir would give 0755, so 0700 shows that the mode is set on
    // purpose. The mask belongs to the whole process and is put back right after the capture has
    // started.
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(QDir(files.drops).removeRecursively());
    capture.runScreenshot(false);
    time.advance(Service::launchDelay);
    ::umask(mask);
    ASSERT_EQ(tools->screenshots.size(), 1u);
    EXPECT_EQ(TestFiles::modeOf(files.drops), 0700);
}

TEST_F(CaptureService, ARecordingGoesFromArmedToRecordingToStoppingToTheShelf)
{
    QSignalSpy changes(&capture, &Service::isRecordingChanged);
    capture.toggleRecording();
    // A request counts as recording from the start: the start time and the notice are there during
    // the delay, before any tool runs.
    EXPECT_EQ(capture.state(), State::armed);
    EXPECT_TRUE(capture.isRecording());
    EXPECT_EQ(capture.recordingStartedAt(), time.now());
    ASSERT_EQ(coordinator.count(), 1);
    const LiveActivity notice = coordinator.activities().first();
    EXPECT_EQ(notice.id, "recording");
    EXPECT_EQ(notice.priority, 100);
    EXPECT_EQ(notice.wingWidth, 78);
    EXPECT_TRUE(tools->recordings.isEmpty());

    time.advance(Service::launchDelay);
    ASSERT_EQ(tools->recordings.size(), 1);
    EXPECT_EQ(tools->recordings.first(), drop(QStringLiteral("Recording 2025-03-07 at 14.05.09.mov")));
    EXPECT_EQ(capture.state(), State::recording);

    // Stopping only interrupts the tool. The service still counts as recording and keeps its
    // notice until the tool has ended, because the movie is not complete before that.
    capture.stopRecording();
    EXPECT_EQ(capture.state(), State::stopping);
    EXPECT_EQ(tools->recorder->interrupts, 1);
    EXPECT_TRUE(capture.isRecording());
    EXPECT_TRUE(noticeShown());

    tools->recorder->end(50'000);
    EXPECT_EQ(capture.state(), State::idle);
    EXPECT_FALSE(capture.recordingStartedAt().isValid());
    EXPECT_FALSE(noticeShown());
    EXPECT_EQ(shelved(), QStringList{tools->recordings.first()});
    // One change when the recording is armed and one when it is idle again; the steps between do
    // not signal, since isRecording stays true throughout.
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(CaptureService, ARecordingEndsWithoutAStopRequest)
{
    struct Case {
        const char *what;
        qint64 bytes;
        bool shelvedAfter;
    };
    // ffmpeg's status says nothing (a stop is SIGINT); a short recording is still one.
    const Case cases[] = {{"the tool ended by itself", 5000, true},
                          {"with a short recording", 300, true},
                          {"with an empty file", 0, false},
                          {"without a file", -1, false}};
    for (const Case &c : cases) {
        shelf.clear();
        record();
        const QString path = tools->recordings.last();
        // The recorder ends without having been interrupted. Any bytes are enough to keep the
        // file, so 300 is shelved, while an empty file is removed and a missing one adds nothing.
        tools->recorder->end(c.bytes);
        EXPECT_EQ(capture.state(), State::idle) << c.what;
        EXPECT_FALSE(noticeShown()) << c.what;
        EXPECT_EQ(shelved(), c.shelvedAfter ? QStringList{path} : QStringList{}) << c.what;
        settle();
        EXPECT_EQ(QFileInfo::exists(path), c.shelvedAfter) << c.what;
    }
}

// A stop within the 0.45 s cancels the recording before any tool starts, however often the
// user toggles.
TEST_F(CaptureService, TogglingWithinTheDelayStartsNothing)
{
    capture.toggleRecording();
    time.advance(0.2);
    capture.toggleRecording();
    EXPECT_FALSE(capture.isRecording());
    EXPECT_FALSE(noticeShown());
    // Goes well past the delay, so a launch that had survived the second toggle would show up; the
    // pending count confirms that its timer is gone too.
    time.advance(1);
    EXPECT_TRUE(tools->recordings.isEmpty());
    EXPECT_EQ(time.pendingCount(), 0);

    // On, off, on within one delay: one recorder, started 0.45 s after the last request.
    capture.toggleRecording();
    time.advance(0.2);
    capture.toggleRecording();
    capture.toggleRecording();
    // Counted from the first request, the clock now stands at 0.5 s. That request's timer would
    // have fired at 0.45 s, but the last one, made at 0.2 s, is due at 0.65 s, which the next 0.15
    // s reaches.
    time.advance(0.3);
    EXPECT_TRUE(tools->recordings.isEmpty());
    time.advance(0.15);
    EXPECT_EQ(tools->recordings.size(), 1);
    EXPECT_EQ(capture.state(), State::recording);
    EXPECT_FALSE(QDir(files.drops).entryList(QDir::Files).size() > 1);
}

TEST_F(CaptureService, AFailedLaunchOrAnIdleStopLeavesEverythingClear)
{
    // The fake still lists the attempt but refuses to start, so the service must go from armed
    // straight back to idle and take its notice down.
    tools->canRecord = false;
    capture.toggleRecording();
    time.advance(Service::launchDelay);
    EXPECT_EQ(tools->recordings.size(), 1);
    EXPECT_EQ(capture.state(), State::idle);
    EXPECT_FALSE(capture.recordingStartedAt().isValid());
    EXPECT_EQ(coordinator.count(), 0);

    QSignalSpy changes(&capture, &Service::isRecordingChanged);
    // Stopping while idle is harmless: no signal is sent and nothing is shelved.
    capture.stopRecording();
    EXPECT_FALSE(capture.isRecording());
    EXPECT_EQ(changes.count(), 0);
    EXPECT_TRUE(shelved().isEmpty());
}

// Quitting during a recording waits (bounded) for the movie and shelves it before the shelf
// writes its file.
TEST_F(CaptureService, QuitWaitsForTheRecordingAndTheShelfKeepsIt)
{
    record();
    const QString path = tools->recordings.first();
    // Becomes null if the recorder is deleted, so the ASSERT after both flushes makes sure its
    // counters can still be read.
    QPointer<FakeCaptureProcess> recorder = tools->recorder;
    capture.flush();
    shelf.flush();
    ASSERT_TRUE(recorder);
    EXPECT_EQ(recorder->interrupts, 1);
    // The fake notes the limit it was given; the wait must be bounded so that a tool that hangs
    // cannot keep the program from quitting.
    EXPECT_EQ(recorder->waitedFor, Service::quitWait);
    EXPECT_EQ(capture.state(), State::idle);
    EXPECT_FALSE(noticeShown());
    EXPECT_TRUE(TestFiles::readAll(files.shelf).contains(QFileInfo(path).fileName().toUtf8()));

    // Stopping already: no second interrupt. Still armed: nothing starts.
    shelf.clear();
    record();
    capture.stopRecording();
    capture.flush();
    // This is the second recorder, with a count of its own: the stop interrupted it once, and the
    // flush only waited for it.
    EXPECT_EQ(tools->recorder->interrupts, 1);
    EXPECT_EQ(tools->recordings.size(), 2);
    EXPECT_EQ(shelved(), QStringList{tools->recordings.last()});
    capture.toggleRecording();
    // Flushing while armed drops the request, so a second later there are still just the two
    // earlier recordings and no notice.
    capture.flush();
    time.advance(1);
    EXPECT_EQ(tools->recordings.size(), 2);
    EXPECT_EQ(coordinator.count(), 0);
}

// A capture the shelf never heard of (the program died while the tool wrote it) is shelved at
// the next start.
TEST_F(CaptureService, ACaptureLeftInTheDropsFolderIsShelvedAtTheNextStart)
{
    record();
    // The recorder is never ended, so the service does not learn that the movie is there. The test
    // writes the file itself, as a tool would have done before the program died.
    const QString path = tools->recordings.first();
    QFile movie(path);
    ASSERT_TRUE(movie.open(QIODevice::WriteOnly));
    movie.write(QByteArray(4096, 'm'));
    movie.close();

    // A second set over the same folder plays the next start. Its shelf picks up the stray file in
    // start, under the path it already has.
    CatalogFeatures next(time, {}, set.folder());
    ShelfManager &nextShelf = next.get<ShelfManager>();
    nextShelf.start();
    ASSERT_EQ(nextShelf.count(), 1);
    EXPECT_EQ(nextShelf.items().first().path, path);
}

TEST_F(CaptureService, TimestampsAndElapsedTimeReadTheSameInEveryLocale)
{
    const QLocale before;
    // This locale writes numbers with other digits, so a timestamp formatted through the default
    // locale would not match. The earlier default is put back afterwards for the other tests.
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    EXPECT_EQ(Service::timestamp(QDateTime(QDate(2025, 3, 7), QTime(14, 5, 9), Qt::LocalTime)),
              "2025-03-07 at 14.05.09");
    QLocale::setDefault(before);

    // With no valid start time the text is zero, not a huge span.
    EXPECT_EQ(capture.elapsedText({}, 800'000'000), "0:00");
    capture.toggleRecording();
    // elapsedText counts from a point 978307200 s after the Unix epoch, so the start is moved onto
    // that scale before the offsets are added.
    const double start = double(time.now().toSecsSinceEpoch()) - 978307200.0;
    // A time before the start shows zero, fractions are cut off (7.9 gives 0:07), and hours appear
    // only from 3600 s: 3723 = 3600 + 2 * 60 + 3 gives 1:02:03.
    const struct {
        double offset;
        const char *text;
    } cases[] = {{-30, "0:00"}, {0, "0:00"}, {7.9, "0:07"}, {3599, "59:59"}, {3600, "1:00:00"}, {3723, "1:02:03"}};
    for (const auto &c : cases)
        EXPECT_EQ(capture.elapsedText(capture.recordingStartedAt(), start + c.offset), QString::fromLatin1(c.text))
            << c.offset;

    // The dot: 0.8 s on, 0.8 s off, whatever the start.
    const std::pair<double, bool> dot[] = {{800'000'000.3, true},
                                           {800'000'000.7, true},
                                           {800'000'000.9, false},
                                           {800'000'001.5, false},
                                           {800'000'001.9, true}};
    // A full cycle is 1.6 s, and 800'000'000 is a whole multiple of it, so a cycle begins there.
    // Offsets 0.3 and 0.7 fall in the lit half, 0.9 and 1.5 in the dark one, and 1.9 is 0.3 into
    // the next cycle.
    for (const auto &[time, on] : dot)
        EXPECT_EQ(capture.dotOn(time), on) << qint64(time * 100);
}
}
