// halyn-media-adapter against fake MPRIS players on a private bus: the lines it prints as a
// player plays, pauses, changes track, seeks and quits, and the commands that reach the player.
#include "FakeHttpServer.h"
#include "FakeMprisPlayer.h"
#include "PrivateBus.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Runs one adapter process against the private bus and turns its standard output into parsed JSON
// objects in `lines`. Output is taken in by a signal handler, so `lines` grows only while the
// test's event loop runs, which is why the tests wait with QTest::qWaitFor.
class Adapter {
public:
    explicit Adapter(const QString &busAddress) : m_bus(busAddress)
    {
        // A read may end in the middle of a line or bring several at once, so bytes gather in
        // m_buffer and only complete lines are taken out. With `{"a":1}\n{"b"` in the buffer, one
        // object is appended and `{"b"` stays for the next read.
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
            m_buffer += m_process.readAllStandardOutput();
            qsizetype end;
            while ((end = m_buffer.indexOf('\n')) >= 0) {
                lines.append(QJsonDocument::fromJson(m_buffer.left(end)).object());
                m_buffer.remove(0, end + 1);
            }
        });
    }
    // The process has to be gone before the members are: m_buffer is declared after m_process and
    // so destroyed before it, and the output handler writes to m_buffer.
    ~Adapter()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    void start(const QStringList &arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus);
        m_process.setProcessEnvironment(environment);
        m_process.setProgram(QStringLiteral(HALYN_MEDIA_ADAPTER));
        m_process.setArguments(arguments);
        m_process.start();
    }
    // A short command run to its end, the fake players answering meanwhile; its exit status.
    int run(const QStringList &arguments)
    {
        start(arguments);
        // The fake players live in this same process and answer from its event loop, so a blocking
        // waitForFinished would leave the adapter's D-Bus calls unanswered. A timeout or a crash
        // gives -1, which keeps both apart from an exit code of 0 or 1.
        const bool ended = QTest::qWaitFor([&] { return m_process.state() == QProcess::NotRunning; }, 10000);
        return ended && m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }
    // True once at least `count` lines are there, so more may have come; a test that needs an
    // exact number checks `lines` itself.
    bool waitForLines(int count)
    {
        return QTest::qWaitFor([&] { return lines.size() >= count; }, 10000);
    }
    // An index out of range, also -1 while no line has come, yields an empty object instead of
    // failing. Wait conditions can therefore ask for payload(lines.size() - 1) from the start.
    QJsonObject payload(int index) const { return lines.value(index).value("payload").toObject(); }
    bool isDiff(int index) const { return lines.value(index).value("diff").toBool(); }
    QProcess &process() { return m_process; }

    QList<QJsonObject> lines;

private:
    QString m_bus;
    QProcess m_process;
    QByteArray m_buffer;
};

class MediaAdapterOnDBus : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bus.isRunning()); }

    // The bus is declared first because the initialisers of both connections use it, and it is
    // destroyed after them. There are two connections because each MPRIS player serves the same
    // object path, so two players cannot share one.
    PrivateBus bus;
    QDBusConnection first = bus.connect(QStringLiteral("player-one"));
    QDBusConnection second = bus.connect(QStringLiteral("player-two"));
};

QString pngFile(const QTemporaryDir &dir, const QString &name, QColor color)
{
    // PNG keeps colours exactly, so a test can compare a single decoded pixel with the colour
    // given here.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(color);
    const QString path = dir.filePath(name);
    image.save(path, "PNG");
    return path;
}
}

TEST_F(MediaAdapterOnDBus, LinesForPlayPauseTrackChangeSeekAndExit)
{
    QTemporaryDir dir;
    const QString art = pngFile(dir, "cover.png", Qt::red);
    Adapter adapter(bus.address());
    adapter.start({"stream", "--micros", "--debounce=20"});

    // The first line of a run is full, also when nothing plays.
    ASSERT_TRUE(adapter.waitForLines(1));
    EXPECT_FALSE(adapter.isDiff(0));
    EXPECT_TRUE(adapter.payload(0).isEmpty());

    // The player is filled in completely before appear() puts it on the bus. The checks below go
    // by line index, and a half-filled player could add a line and shift them all.
    FakeMprisPlayer player(first, "vlc");
    player.setDesktopEntry("vlc");
    player.m_metadata = {{"mpris:trackid", QVariant::fromValue(QDBusObjectPath("/track/1"))},
                         {"xesam:title", "First"},
                         {"xesam:artist", QStringList{"Band"}},
                         {"mpris:length", qlonglong(180'000'000)},
                         {"mpris:artUrl", QUrl::fromLocalFile(art).toString()}};
    player.m_status = "Playing";
    player.setPosition(2'000'000);
    ASSERT_TRUE(player.appear());

    // A new player is reported with a full line.
    ASSERT_TRUE(adapter.waitForLines(2));
    QJsonObject line = adapter.payload(1);
    EXPECT_FALSE(adapter.isDiff(1));
    EXPECT_EQ(line.value("title"), "First");
    EXPECT_EQ(line.value("artist"), "Band");
    EXPECT_EQ(line.value("playing"), true);
    EXPECT_EQ(line.value("bundleIdentifier"), "vlc");
    EXPECT_EQ(line.value("durationMicros").toDouble(), 180'000'000);
    EXPECT_EQ(line.value("elapsedTimeMicros").toDouble(), 2'000'000);
    EXPECT_EQ(line.value("playbackRate").toDouble(), 1.0);
    // Milliseconds times 1000 give microseconds, and 10e6 of them allow ten seconds either way, as
    // long as one wait may take.
    const qint64 now = QDateTime::currentMSecsSinceEpoch() * 1000;
    EXPECT_NEAR(line.value("timestampEpochMicros").toDouble(), double(now), 10e6);
    const QImage cover = QImage::fromData(QByteArray::fromBase64(line.value("artworkData").toString().toLatin1()));
    EXPECT_EQ(cover.pixelColor(0, 0), QColor(Qt::red));

    // Pause: a diff line with the new state and the position read again.
    player.setPosition(3'000'000);
    // The new position is in place before the status change is announced, so the read made in
    // answer finds 3'000'000 and not the earlier 2'000'000.
    player.setPlaybackStatus("Paused");
    ASSERT_TRUE(adapter.waitForLines(3));
    EXPECT_TRUE(adapter.isDiff(2));
    line = adapter.payload(2);
    EXPECT_EQ(line.value("playing"), false);
    EXPECT_EQ(line.value("playbackRate").toDouble(), 0.0);
    EXPECT_EQ(line.value("elapsedTimeMicros").toDouble(), 3'000'000);
    // A diff holds just what changed; the title is the same, so its key must be absent.
    EXPECT_FALSE(line.contains("title"));

    // Play on, then a track without artwork: its title, and null for the old cover.
    player.setPlaybackStatus("Playing");
    // Waiting here keeps the resume and the track change in separate lines; otherwise they could
    // be reported together and index 4 would never come.
    ASSERT_TRUE(adapter.waitForLines(4));
    player.setPosition(0);
    player.setTrack("/track/2", "Second", {"Other", "Guest"}, "Album", 200'000'000);
    ASSERT_TRUE(adapter.waitForLines(5));
    line = adapter.payload(4);
    EXPECT_TRUE(adapter.isDiff(4));
    EXPECT_EQ(line.value("title"), "Second");
    EXPECT_EQ(line.value("artist"), "Other, Guest");
    EXPECT_EQ(line.value("album"), "Album");
    EXPECT_EQ(line.value("durationMicros").toDouble(), 200'000'000);
    EXPECT_TRUE(line.value("artworkData").isNull());
    // In a diff a missing key means unchanged, so dropping the cover takes a key that is present
    // and null.
    EXPECT_TRUE(line.contains("artworkData"));

    // Seeked carries the position: no read needed.
    const int reads = player.positionReads();
    player.seeked(42'000'000);
    ASSERT_TRUE(adapter.waitForLines(6));
    EXPECT_EQ(adapter.payload(5).value("elapsedTimeMicros").toDouble(), 42'000'000);
    EXPECT_EQ(player.positionReads(), reads);

    // The player quits: nothing plays.
    player.vanish();
    ASSERT_TRUE(adapter.waitForLines(7));
    EXPECT_FALSE(adapter.isDiff(6));
    EXPECT_TRUE(adapter.payload(6).isEmpty());
    // The exact count shows that none of the steps above printed a surplus line.
    EXPECT_EQ(adapter.lines.size(), 7);
}

namespace {
// The processes whose parent is pid.
QList<qint64> childrenOf(qint64 pid)
{
    QList<qint64> children;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        // Entries such as "self" are not numbers and are passed over. A process may also end
        // between the listing and the open, so a failed open is skipped rather than reported.
        bool number = false;
        const qint64 candidate = entry.toLongLong(&number);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!number || !stat.open(QIODevice::ReadOnly))
            continue;
        // pid (comm) state ppid …; comm may hold spaces and parentheses, so read after the last ')'.
        const QByteArray text = stat.readAll();
        // For `42 (a) b) S 7 1` the text after the last ')' and its space is `S 7 1`, so field 0
        // is the state and field 1 the parent, 7.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(1).toLongLong() == pid)
            children.append(candidate);
    }
    return children;
}
}

// The adapter makes no web request and starts nothing: a player's http(s) picture goes up as
// its address, unchanged, for the program to fetch; one past the bound goes up as no artwork. A
// file: picture beside it is still read by the adapter itself, and a FIFO in its place holds up
// no line.
TEST_F(MediaAdapterOnDBus, WebArtworkGoesUpAsItsAddressAndFilesAreReadHere)
{
    // A real listening server, so that a fetch by the adapter would succeed and be recorded; the
    // test ends by checking that no request came.
    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    QTemporaryDir dir;
    const QString fifo = dir.filePath("cover.fifo");
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here. An
    // adapter that opened it that way would hang, and the last case's title would never arrive.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString art = pngFile(dir, "cover.png", Qt::blue);

    Adapter adapter(bus.address());
    adapter.start({"stream", "--micros", "--debounce=20"});
    ASSERT_TRUE(adapter.waitForLines(1));
    const qint64 pid = adapter.process().processId();
    // Tells whether the running adapter has a Qt 6 library mapped. Maps that cannot be opened
    // count as true, so the final check fails rather than passes when the process is already gone.
    const auto mapsQt = [&] {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
        return !maps.open(QIODevice::ReadOnly) || maps.readAll().contains("libQt6");
    };

    // The query holds both a bare & and an escaped slash, so decoding or encoding the address
    // again on the way would change it and fail the comparison.
    const QString web = server.url("/cover.png?size=640&token=a%2Fb").toString();
    FakeMprisPlayer player(first, "browser");
    player.setTrack("/web/1", "Stream", {"Host"}, "", 60'000'000, web);
    player.m_status = "Playing";
    ASSERT_TRUE(player.appear());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return adapter.payload(adapter.lines.size() - 1).contains("artworkUrl"); }, 10000));
    QJsonObject line = adapter.payload(adapter.lines.size() - 1);
    EXPECT_EQ(line.value("artworkUrl").toString(), web);
    EXPECT_FALSE(line.contains("artworkData"));

    // The first address is 13 + 8192 = 8205 characters long, an https address like the one
    // accepted above but far longer.
    const struct {
        const char *name;
        QString url;
        bool picture; // the adapter sends the file's bytes
    } cases[] = {
        {"past the bound", "https://host/" + QString(8192, u'a'), false},
        {"a file", QUrl::fromLocalFile(art).toString(), true},
        {"a FIFO", QUrl::fromLocalFile(fifo).toString(), false},
    };
    // Each case gets a track id of its own, /web/2 to /web/4, and its own title, so the wait below
    // cannot be satisfied by the line of an earlier case.
    int track = 2;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString title = QString::fromLatin1(c.name);
        player.setTrack(QStringLiteral("/web/%1").arg(track++), title, {"Host"}, "", 60'000'000, c.url);
        // The state the lines add up to, as the program keeps it.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // Each try replays all lines from the first: a full line clears the state, a null
                // removes its key and any other value replaces the old one. Looking at the last
                // line alone would miss keys that an earlier line left in force.
                line = {};
                for (int i = 0; i < adapter.lines.size(); ++i) {
                    const QJsonObject payload = adapter.payload(i);
                    if (!adapter.isDiff(i))
                        line = {};
                    for (auto it = payload.begin(); it != payload.end(); ++it) {
                        if (it.value().isNull())
                            line.remove(it.key());
                        else
                            line.insert(it.key(), it.value());
                    }
                }
                return line.value("title") == title;
            },
            10000));
        EXPECT_FALSE(line.contains("artworkUrl")) << "the old address stays";
        if (c.picture) {
            const QImage cover =
                QImage::fromData(QByteArray::fromBase64(line.value("artworkData").toString().toLatin1()));
            EXPECT_EQ(cover.pixelColor(0, 0), QColor(Qt::blue));
        } else {
            // For the FIFO this also shows that the blue cover of the case before was withdrawn,
            // since the replayed state would otherwise still hold it.
            EXPECT_FALSE(line.contains("artworkData"));
        }
    }
    EXPECT_TRUE(server.requests().isEmpty()) << "the adapter asked the web itself";
    EXPECT_TRUE(childrenOf(pid).isEmpty());
    EXPECT_FALSE(mapsQt());
}

// The paused player appears first and also sorts first by name, so neither rule alone would pick
// the right one. Both are on the bus before the adapter starts, so it has to find them rather than
// hear them arrive.
TEST_F(MediaAdapterOnDBus, FollowsThePlayingPlayer)
{
    FakeMprisPlayer a(first, "aaa");
    a.setTrack("/a", "Paused song", {"A"}, "", 1'000'000);
    a.m_status = "Paused";
    ASSERT_TRUE(a.appear());
    FakeMprisPlayer b(second, "bbb.instance_7");
    b.setTrack("/b", "Playing song", {"B"}, "", 1'000'000);
    b.m_status = "Playing";
    ASSERT_TRUE(b.appear());

    Adapter adapter(bus.address());
    adapter.start({"stream", "--debounce=20"});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return adapter.payload(adapter.lines.size() - 1).value("title") == "Playing song"; }, 10000));
    // The instance suffix is cut from the bus name: "bbb.instance_7" is reported as "bbb".
    EXPECT_EQ(adapter.payload(adapter.lines.size() - 1).value("bundleIdentifier"), "bbb");

    // Once b pauses, both are paused and the name decides; then a plays and wins outright.
    const int before = adapter.lines.size();
    b.setPlaybackStatus("Paused");
    a.setPlaybackStatus("Playing");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return adapter.payload(adapter.lines.size() - 1).value("title") == "Paused song"; }, 10000));
    EXPECT_FALSE(adapter.isDiff(adapter.lines.size() - 1)); // another player: a full line
    EXPECT_GT(adapter.lines.size(), before);
}

// The second player is paused but has the name that sorts first, so a choice by name would send
// the commands to it; its call list must stay empty to the end.
TEST_F(MediaAdapterOnDBus, CommandsReachTheChosenPlayer)
{
    FakeMprisPlayer player(first, "vlc");
    player.setTrack("/track/9", "Song", {"Band"}, "", 100'000'000);
    player.m_status = "Playing";
    ASSERT_TRUE(player.appear());
    FakeMprisPlayer idle(second, "aaa");
    idle.m_status = "Paused";
    ASSERT_TRUE(idle.appear());

    const struct {
        QStringList arguments;
        QString call;
    } cases[] = {
        {{"send", "0"}, "Play"}, {{"send", "1"}, "Pause"},    {{"send", "2"}, "PlayPause"},
        {{"send", "4"}, "Next"}, {{"send", "5"}, "Previous"}, {{"seek", "5000000"}, "SetPosition /track/9 5000000"},
    };
    for (const auto &c : cases) {
        Adapter adapter(bus.address());
        EXPECT_EQ(adapter.run(c.arguments), 0) << qPrintable(c.call);
        // The adapter's exit and the recording of the call are separate events, so the call is
        // waited for even after exit status 0.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !player.calls().isEmpty(); }, 10000)) << qPrintable(c.call);
        EXPECT_EQ(player.calls().last(), c.call);
        // Emptied for the next round, whose wait would otherwise be satisfied at once by this
        // call.
        player.m_calls.clear();
    }
    EXPECT_TRUE(idle.calls().isEmpty());

    // Without a track id the seek moves by the difference.
    player.m_metadata.remove("mpris:trackid");
    player.setPosition(7'000'000);
    Adapter adapter(bus.address());
    EXPECT_EQ(adapter.run({"seek", "5000000"}), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player.calls().isEmpty(); }, 10000));
    EXPECT_EQ(player.calls().last(), "Seek -2000000");
}

TEST_F(MediaAdapterOnDBus, NoPlayerIsAnErrorForCommands)
{
    Adapter adapter(bus.address());
    // Exactly 1, an orderly exit with an error; run() gives -1 for a crash or a timeout.
    EXPECT_EQ(adapter.run({"send", "2"}), 1);
}

// No player is on the bus, so nothing changes after the first line; the adapter has to end
// although it has no news to write.
TEST_F(MediaAdapterOnDBus, ExitsWhenItsReaderLeaves)
{
    // Its standard output is a pipe of the test's own, whose reading end the test then closes.
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0); // the child keeps only the copy dup2 makes
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
    process.setProcessEnvironment(environment);
    const int writeEnd = fds[1];
    // Runs in the child before the adapter is executed. The descriptor is captured by value, and
    // the copy made by dup2 does not inherit close-on-exec, so it survives as standard output.
    process.setChildProcessModifier([writeEnd] { ::dup2(writeEnd, STDOUT_FILENO); });
    process.start(HALYN_MEDIA_ADAPTER, {"stream"});
    ::close(fds[1]);
    // The first byte shows that the adapter is up before its reader leaves. The test has closed
    // its own writing end, so an adapter that died early gives a hang-up and a read of 0 bytes,
    // not an endless wait.
    pollfd ready{fds[0], POLLIN, 0};
    ASSERT_EQ(::poll(&ready, 1, 10000), 1);
    char byte;
    ASSERT_EQ(::read(fds[0], &byte, 1), 1);
    ::close(fds[0]);
    EXPECT_TRUE(process.waitForFinished(10000));
    // Death by SIGPIPE would count as a crash exit, so this asks for an orderly end.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

TEST(MediaAdapterWithoutABus, ExitsAtOnce)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    process.setProcessEnvironment(environment);
    process.start(HALYN_MEDIA_ADAPTER, {"stream"});
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_NE(process.exitCode(), 0);
}
