#include "AdapterBackend.h"

#include "CoverArt.h"
#include "FakeHttpClient.h"
#include "FakeProcessRunner.h"
#include "HeldRunner.h"
#include "ManualScheduler.h"
#include "TestPictures.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A stand-in adapter: records its arguments, then prints every line written into its control
// FIFO until it reads "exit N". The test holds the FIFO open for reading and writing, so the
// script's open never waits and nothing is lost between runs.
constexpr const char *kScript = R"(printf '%s\n' "$*" >> "$0.args"
while IFS= read -r line; do
  case "$line" in
    exit*) exit "${line#exit }" ;;
    *) printf '%s\n' "$line" ;;
  esac
done < "$0.control")";

class AdapterBackendTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        base = dir.filePath("adapter");
        ASSERT_EQ(::mkfifo(QFile::encodeName(base + ".control").constData(), 0600), 0);
        control = ::open(QFile::encodeName(base + ".control").constData(), O_RDWR);
        ASSERT_GE(control, 0);
    }
    void TearDown() override
    {
        backend.reset();
        ::close(control);
    }
    // Program /bin/sh with the script as leading arguments: the tail is the protocol's own.
    void make(const QString &program = "/bin/sh", AdapterBackend::ArtworkFetch artwork = {})
    {
        backend = std::make_unique<AdapterBackend>(AdapterLaunch{program, {"-c", kScript, base}}, clock, clock, runner,
                                                   std::move(artwork));
    }
    // Pictures through the program's cover rules, over this web client, decoded when the test says.
    bool startWithCoverArt(FakeHttpClient &http, const std::shared_ptr<HeldRunner> &decoder)
    {
        make("/bin/sh", [&http, decoder](const QString &url, std::function<void(QImage)> done) {
            CoverArt::fetch(decoder, http, url, std::move(done));
        });
        start();
        return waitForRuns(1);
    }
    void start()
    {
        backend->start([this](const MediaSnapshot &s) { snapshots.append(s); }, [this] { ++failures; });
    }
    void say(const QByteArray &text)
    {
        const QByteArray bytes = text + '\n';
        ASSERT_EQ(::write(control, bytes.constData(), size_t(bytes.size())), bytes.size());
    }
    QStringList runs() const
    {
        QFile file(base + ".args");
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    bool waitForRuns(int n)
    {
        return QTest::qWaitFor([&] { return runs().size() == n && backend->isRunning(); }, 10000);
    }
    // Ends the current run after `uptime` seconds of manual time with this status.
    bool endRun(double uptime, int status)
    {
        clock.advance(uptime);
        say("exit " + QByteArray::number(status));
        return QTest::qWaitFor([&] { return !backend->isRunning(); }, 10000);
    }

    QTemporaryDir dir;
    QString base;
    int control = -1;
    ManualScheduler clock;
    FakeProcessRunner runner;
    std::unique_ptr<AdapterBackend> backend;
    QList<MediaSnapshot> snapshots;
    int failures = 0;
};

QByteArray dataLine(const QJsonObject &payload, bool diff = false)
{
    return QJsonDocument(QJsonObject{{"type", "data"}, {"diff", diff}, {"payload", payload}})
        .toJson(QJsonDocument::Compact);
}
}

// A web address the adapter hands up is fetched through the program's web client with the
// cover rules (its cap, its time-out), once per address: the snapshot comes at once without a
// picture and again with it, as the latest line left the track; the picture stays for the
// lines after it. An answer for an address no longer shown is dropped, and an address that is
// not a web one is never asked for.
TEST_F(AdapterBackendTest, WebArtworkIsFetchedThroughTheWebClientOncePerAddress)
{
    FakeHttpClient http;
    auto decoder = std::make_shared<HeldRunner>();
    ASSERT_TRUE(startWithCoverArt(http, decoder));
    const auto delivered = [&](int n) { return QTest::qWaitFor([&] { return snapshots.size() == n; }, 10000); };

    say(dataLine({{"title", "One"}, {"playing", true}, {"artworkUrl", "https://art.example/one.png?s=640"}}));
    ASSERT_TRUE(delivered(1));
    EXPECT_TRUE(snapshots[0].artwork.isNull());
    ASSERT_EQ(http.sent().size(), 1);
    const HttpRequest &asked = http.sent()[0].request;
    EXPECT_EQ(asked.url, QUrl("https://art.example/one.png?s=640"));
    EXPECT_EQ(asked.maxBodyBytes, CoverArt::kMaxBytes);
    EXPECT_EQ(asked.timeoutSeconds, CoverArt::kHttpTimeoutSeconds);

    say(dataLine({{"playing", false}}, true));
    ASSERT_TRUE(delivered(2));
    http.reply(0, FakeHttpClient::response(200, TestPictures::png(Qt::red)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return decoder->held() == 1; }, 10000));
    decoder->finishNext();
    ASSERT_TRUE(delivered(3));
    EXPECT_EQ(snapshots[2].artwork.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(snapshots[2].title, "One");
    EXPECT_FALSE(snapshots[2].isPlaying);
    say(dataLine({{"playing", true}}, true));
    ASSERT_TRUE(delivered(4));
    EXPECT_EQ(snapshots[3].artwork.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(http.sent().size(), 1);

    // Two, then three before two's answer: three is asked for once two's download ended, and
    // two's picture never shows.
    say(dataLine({{"title", "Two"}, {"artworkUrl", "http://art.example/two.png"}}, true));
    say(dataLine({{"title", "Three"}, {"artworkUrl", "http://art.example/three.png"}}, true));
    ASSERT_TRUE(delivered(6));
    ASSERT_EQ(http.sent().size(), 2);
    http.reply(1, FakeHttpClient::response(200, TestPictures::png(Qt::blue)));
    ASSERT_EQ(decoder->held(), 1);
    decoder->finishNext();
    ASSERT_EQ(http.sent().size(), 3);
    EXPECT_EQ(http.sent()[2].request.url, QUrl("http://art.example/three.png"));
    http.reply(2, FakeHttpClient::response(404));
    QCoreApplication::processEvents();
    EXPECT_EQ(decoder->held(), 0);
    EXPECT_EQ(snapshots.size(), 6);
    EXPECT_TRUE(snapshots[5].artwork.isNull());

    say(dataLine({{"title", "Four"}, {"artworkUrl", "file:///etc/passwd"}}, true));
    say(dataLine({{"title", "Five"}, {"artworkUrl", "http://host/a b.png"}}, true));
    ASSERT_TRUE(delivered(8));
    EXPECT_EQ(http.sent().size(), 3);
    EXPECT_TRUE(snapshots[7].artwork.isNull());
}

// A player that changes its address faster than pictures come opens one download at a time:
// while the first is held, a burst of addresses waits, and only the newest is asked for next,
// once; its picture shows on the latest line.
TEST_F(AdapterBackendTest, ABurstOfAddressesDownloadsOneAtATimeThenOnlyTheNewest)
{
    FakeHttpClient http;
    auto decoder = std::make_shared<HeldRunner>();
    ASSERT_TRUE(startWithCoverArt(http, decoder));
    const auto address = [](int i) { return QString("https://art.example/%1.png").arg(i); };
    say(dataLine({{"title", "One"}, {"playing", true}, {"artworkUrl", address(0)}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return snapshots.size() == 1; }, 10000));
    ASSERT_EQ(http.sent().size(), 1);

    constexpr int kBurst = 20;
    for (int i = 1; i <= kBurst; ++i)
        say(dataLine({{"artworkUrl", address(i)}}, true));
    ASSERT_TRUE(QTest::qWaitFor([&] { return snapshots.size() == 1 + kBurst; }, 10000));
    EXPECT_EQ(http.sent().size(), 1);

    http.reply(0, FakeHttpClient::response(200, TestPictures::png(Qt::blue)));
    ASSERT_EQ(decoder->held(), 1);
    decoder->finishNext();
    ASSERT_EQ(http.sent().size(), 2);
    EXPECT_EQ(http.sent()[1].request.url, QUrl(address(kBurst)));
    EXPECT_EQ(snapshots.size(), 1 + kBurst); // the first address's picture is not shown

    http.reply(1, FakeHttpClient::response(200, TestPictures::png(Qt::red)));
    ASSERT_EQ(decoder->held(), 1);
    decoder->finishNext();
    ASSERT_EQ(snapshots.size(), 2 + kBurst);
    EXPECT_EQ(snapshots.last().artwork.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(snapshots.last().title, "One");
    EXPECT_EQ(http.sent().size(), 2);
}

// A fetch may answer before it returns (a picture it already holds): the snapshot has gone out
// by then, so the picture follows it at once instead of waiting for the next line.
TEST_F(AdapterBackendTest, APictureThatAnswersWithinTheFetchFollowsItsSnapshot)
{
    QImage red(2, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    make("/bin/sh", [&](const QString &, std::function<void(QImage)> done) { done(red); });
    start();
    ASSERT_TRUE(waitForRuns(1));
    say(dataLine({{"title", "One"}, {"artworkUrl", "https://art.example/one.png"}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !snapshots.isEmpty(); }, 10000));
    QCoreApplication::processEvents();
    ASSERT_EQ(snapshots.size(), 2);
    EXPECT_TRUE(snapshots[0].artwork.isNull());
    EXPECT_EQ(snapshots[1].artwork, red);
    EXPECT_EQ(snapshots[1].title, "One");
}

TEST_F(AdapterBackendTest, StreamsWithTheProtocolArgumentsAndDeliversEveryLineInOrder)
{
    make();
    start();
    ASSERT_TRUE(waitForRuns(1));
    EXPECT_EQ(runs(), QStringList{"stream --micros --debounce=100"});

    say(dataLine({{"title", "One"}, {"playing", true}}));
    say(R"({"type":"status"})");
    say(dataLine({{"playing", false}}, true));
    say(dataLine({{"title", QJsonValue::Null}}, true));
    ASSERT_TRUE(QTest::qWaitFor([&] { return snapshots.size() == 3; }, 10000));
    EXPECT_EQ(snapshots[0].title, "One");
    EXPECT_TRUE(snapshots[0].isPlaying);
    EXPECT_EQ(snapshots[1].title, "One");
    EXPECT_FALSE(snapshots[1].isPlaying);
    EXPECT_FALSE(snapshots[2].hasSession);
    EXPECT_EQ(failures, 0);
}

TEST_F(AdapterBackendTest, RelaunchTable)
{
    make();
    start();
    ASSERT_TRUE(waitForRuns(1));

    // A clean end after 40 s: relaunched 1 s later.
    ASSERT_TRUE(endRun(40, 0));
    EXPECT_EQ(backend->restarts(), 1);
    clock.advance(0.9);
    EXPECT_FALSE(backend->isRunning());
    clock.advance(0.1);
    ASSERT_TRUE(waitForRuns(2));
    EXPECT_EQ(runs().last(), "stream --micros --debounce=100");

    // Runs of 15 s: relaunched twice more, then the fourth end in the series fails.
    ASSERT_TRUE(endRun(15, 0));
    EXPECT_EQ(backend->restarts(), 2);
    clock.advance(1.0);
    ASSERT_TRUE(waitForRuns(3));
    ASSERT_TRUE(endRun(15, 0));
    EXPECT_EQ(backend->restarts(), 3);
    clock.advance(1.0);
    ASSERT_TRUE(waitForRuns(4));
    EXPECT_EQ(failures, 0);
    ASSERT_TRUE(endRun(15, 0));
    EXPECT_EQ(failures, 1);
    clock.advance(5.0);
    EXPECT_EQ(runs().size(), 4);
}

TEST_F(AdapterBackendTest, ALongRunClearsTheCount)
{
    make();
    start();
    ASSERT_TRUE(waitForRuns(1));
    for (int run = 2; run <= 6; ++run) {
        ASSERT_TRUE(endRun(31, 0));
        EXPECT_EQ(backend->restarts(), 1);
        clock.advance(1.0);
        ASSERT_TRUE(waitForRuns(run));
    }
    EXPECT_EQ(failures, 0);
}

TEST_F(AdapterBackendTest, EndsThatFailAtOnce)
{
    struct Case {
        const char *name;
        double uptime;
        int status;
    };
    const Case cases[] = {
        {"short clean run", 5, 0},
        {"exactly 10 s", 10, 0},
        {"error status after a long run", 40, 3},
    };
    for (const Case &c : cases) {
        QFile::remove(base + ".args");
        failures = 0;
        make();
        start();
        ASSERT_TRUE(waitForRuns(1)) << c.name;
        ASSERT_TRUE(endRun(c.uptime, c.status)) << c.name;
        EXPECT_EQ(failures, 1) << c.name;
        clock.advance(2.0);
        EXPECT_EQ(runs().size(), 1) << c.name;
        EXPECT_EQ(clock.pendingCount(), 0) << c.name;
    }
}

TEST_F(AdapterBackendTest, AProgramThatCannotStartFails)
{
    make(dir.filePath("missing-program"));
    start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return failures == 1; }, 10000));
}

TEST_F(AdapterBackendTest, StopDuringTheRelaunchWaitStartsNothing)
{
    make();
    start();
    ASSERT_TRUE(waitForRuns(1));
    ASSERT_TRUE(endRun(40, 0));
    backend->stop();
    clock.advance(5.0);
    EXPECT_EQ(runs().size(), 1);
    EXPECT_EQ(failures, 0);
}

TEST_F(AdapterBackendTest, StopEndsTheRunAndDropsLateLines)
{
    make();
    start();
    ASSERT_TRUE(waitForRuns(1));
    say(dataLine({{"title", "One"}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return snapshots.size() == 1; }, 10000));
    say(dataLine({{"title", "Late"}}));
    backend->stop();
    EXPECT_FALSE(backend->isRunning());
    // The run is terminated and reaped; whatever it still wrote is never delivered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return backend->unreapedRuns() == 0; }, 10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(snapshots.size(), 1);
    EXPECT_EQ(failures, 0);
}

TEST_F(AdapterBackendTest, CommandsRunShortWithTheirNumbers)
{
    make("/usr/lib/halyn/halyn-media-adapter");
    backend->send(MediaCommand::togglePlayPause);
    backend->send(MediaCommand::play);
    backend->send(MediaCommand::pause);
    backend->send(MediaCommand::nextTrack);
    backend->send(MediaCommand::previousTrack);
    backend->seek(0.0001239);
    backend->seek(215.5);
    backend->seek(std::numeric_limits<double>::quiet_NaN());
    backend->seek(std::numeric_limits<double>::infinity());
    QStringList tails;
    for (const auto &call : runner.calls()) {
        EXPECT_EQ(call.program, "/usr/lib/halyn/halyn-media-adapter");
        EXPECT_EQ(call.arguments.mid(0, 3), (QStringList{"-c", kScript, base}));
        tails << call.arguments.mid(3).join(' ');
        EXPECT_GT(call.timeoutSeconds, 0);
    }
    EXPECT_EQ(tails, (QStringList{"send 2", "send 0", "send 1", "send 4", "send 5", "seek 123", "seek 215500000"}));
    EXPECT_FALSE(backend->isRunning());
}

TEST_F(AdapterBackendTest, DestroyedRightAfterStopReapsTheEndingRun)
{
    make();
    start();
    ASSERT_TRUE(waitForRuns(1));
    backend->stop();
    backend.reset(); // a run still ending is reaped here, without a warning
    EXPECT_EQ(failures, 0);
}
