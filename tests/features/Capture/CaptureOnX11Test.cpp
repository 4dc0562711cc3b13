// Runs under tests/testsupport/with-xvfb.sh: the capture service with the real tools (maim,
// ffmpeg) against a real X server hands what they capture to the real shelf.
#include "CaptureService.h"
#include "CatalogFeatures.h"
#include "Clock.h"
#include "LiveActivityCoordinator.h"
#include "ProcessRunner.h"
#include "Scheduler.h"
#include "ShelfManager.h"
#include "TestFiles.h"
#include "X11CaptureTools.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Runs this thread's event loop until the condition holds, because the tools' results and the
// timers arrive through it; a blocking sleep would keep them out. The condition is tested before
// the deadline, so one that is already true succeeds at once. False means that ms ran out.
template <typename Condition>
bool waitFor(Condition condition, int ms = 30000)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

class CaptureOnX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(X11CaptureTools::sessionDisplay().isEmpty()) << "needs an X server (with-xvfb.sh)";
        shelf.load();
    }

    // The recording's file once ffmpeg has begun writing it.
    QString recordingFile() const
    {
        const QStringList names = QDir(files.drops).entryList({QStringLiteral("Recording *.mov")}, QDir::Files);
        // No file and several files both give an empty path, which callers take as not started
        // yet.
        if (names.size() != 1)
            return {};
        const QString path = QDir(files.drops).filePath(names.first());
        return QFileInfo(path).size() > 0 ? path : QString();
    }
    // Width of the movie's video stream as ffprobe reads it.
    static QString videoWidth(const QString &path)
    {
        // The options reduce the output to the bare number. If ffprobe cannot read the movie the
        // result is empty, so comparing it with a width also checks that the file is playable as
        // video.
        QProcess probe;
        probe.start(QStringLiteral("ffprobe"),
                    {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                     QStringLiteral("v:0"), QStringLiteral("-show_entries"), QStringLiteral("stream=width"),
                     QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
        probe.waitForFinished(30000);
        return QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
    }
    void startRecording()
    {
        // The state alone is not enough: it can say recording before ffmpeg has written a byte,
        // and a stop at that moment could leave no movie to keep.
        capture.toggleRecording();
        ASSERT_TRUE(
            waitFor([&] { return capture.state() == CaptureService::State::recording && !recordingFile().isEmpty(); }));
    }

    // The program's set with the real tools, over real time.
    CatalogFeatures set{QtScheduler::shared(), Clock::system(), [](FakePlatformLayers &layers) {
                            layers.captureTools = [] {
                                return std::make_unique<X11CaptureTools>(ProcessRunner::shared(),
                                                                         X11CaptureTools::sessionDisplay());
                            };
                        }};
    // These members are all drawn from the set, so it has to be declared before them.
    const ShelfManager::Files files{set.layers.paths.shelf, set.layers.paths.shelfDrops};
    ShelfManager &shelf = set.get<ShelfManager>();
    LiveActivityCoordinator &coordinator = set.activities;
    CaptureService &capture = set.get<CaptureService>();
};
}

// What the capture menu's "Screenshot" does.
TEST_F(CaptureOnX11, AScreenshotOfTheWholeScreenIsAPngOnTheShelf)
{
    capture.runScreenshot(false);
    ASSERT_TRUE(waitFor([&] { return shelf.count() == 1; }));
    const QString path = shelf.items().first().path;
    EXPECT_EQ(QFileInfo(path).dir().path(), files.drops);
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QLatin1String("Screenshot ")));
    // Naming the format makes QImage read the file as a PNG only; a failed load has an empty size,
    // so this checks the format as well as the dimensions.
    EXPECT_EQ(QImage(path, "PNG").size(), QSize(1920, 1080));
}

TEST_F(CaptureOnX11, AStoppedRecordingIsAMovieOnTheShelf)
{
    startRecording();
    EXPECT_EQ(coordinator.count(), 1);
    capture.stopRecording();
    // The stop only asks ffmpeg to finish, and the movie reaches the shelf once it has ended, so
    // the test waits for both.
    ASSERT_TRUE(waitFor([&] { return !capture.isRecording() && shelf.count() == 1; }));
    EXPECT_EQ(coordinator.count(), 0);
    const QString path = shelf.items().first().path;
    EXPECT_TRUE(path.endsWith(QLatin1String(".mov")));
    EXPECT_EQ(videoWidth(path), "1920");
}

// Quitting mid-recording: the movie is written out and in shelf.json when the shelf has saved.
TEST_F(CaptureOnX11, QuittingDuringARecordingKeepsTheMovie)
{
    startRecording();
    const QString path = recordingFile();
    // The order matters: the first flush waits for ffmpeg and shelves the movie, the second writes
    // the shelf's file. Swapped, shelf.json would be written without the movie. No event loop runs
    // between them, so each has to do its work before it returns.
    capture.flush();
    shelf.flush();
    EXPECT_FALSE(capture.isRecording());
    EXPECT_TRUE(TestFiles::readAll(files.shelf).contains(QFileInfo(path).fileName().toUtf8()));
    EXPECT_EQ(videoWidth(path), "1920");
}
