#include "PrivateBus.h"
#include "SleepWakeEvents.h"

#include <QDBusContext>
#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

namespace {
// logind's manager object, as far as the program uses it.
class FakeLogind : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    ~FakeLogind() override
    {
        if (readEnd >= 0)
            ::close(readEnd);
    }
    QStringList inhibitArguments;
    QList<uint> sessionAskedFor;
    bool refuse = false;
    // Stays -1 until a lock is handed out. This object owns the descriptor and closes it, so tests
    // may look at it but not close it.
    int readEnd = -1; // hangs up once every copy of the handed-out lock is closed

public Q_SLOTS:
    // Hands out the write end of a pipe as the lock and keeps the read end. A pipe reports a
    // hang-up to its reader once no write end is left open, so the test can tell when the client
    // has let go.
    QDBusUnixFileDescriptor Inhibit(const QString &what, const QString &who, const QString &why, const QString &mode)
    {
        inhibitArguments = {what, who, why, mode};
        if (refuse) {
            // Sending the error marks the call as answered, so the empty descriptor returned below
            // is not sent as a second reply.
            sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"), QStringLiteral("no"));
            return {};
        }
        int fds[2];
        if (::pipe(fds) != 0)
            return {};
        readEnd = fds[0];
        // The raw write end must be closed here as well. Left open in this process, it would keep
        // the pipe alive and `hungUp` would never turn true.
        QDBusUnixFileDescriptor lock(fds[1]); // keeps its own copy
        ::close(fds[1]);
        return lock;
    }
    QDBusObjectPath GetSessionByPID(uint pid)
    {
        // Records each question, so a test can check both the pid and how often it was asked. The
        // path returned has to equal the fixture's `sessionPath`, where the session object is
        // registered.
        sessionAskedFor.append(pid);
        return QDBusObjectPath(QStringLiteral("/org/freedesktop/login1/session/_32"));
    }
};

// One logind session: its Active property, read through org.freedesktop.DBus.Properties.
class FakeLogindSession : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Session")
    Q_PROPERTY(bool Active READ active)
public:
    bool active() const { return isActive; }
    bool isActive = true;
};

bool hungUp(int fd)
{
    // `poll` reports POLLHUP whether or not it was requested, and the zero timeout makes this a
    // look at the present state, not a wait. An open, empty pipe gives 0 and so false.
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1 && (p.revents & POLLHUP);
}

class DBusFixture : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.isRunning());
        ASSERT_TRUE(service.isConnected());
        ASSERT_TRUE(client.isConnected());
    }
    void emitSignal(const QString &path, const QString &interface, const QString &name, bool value)
    {
        QDBusMessage message = QDBusMessage::createSignal(path, interface, name);
        message << value;
        service.send(message);
    }
    void serveLogind()
    {
        // The object is registered before the name, so whoever sees the name appear finds the
        // manager already there.
        ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/login1"), &logind,
                                           QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.login1")));
    }

    void serveSession(bool active)
    {
        session.isActive = active;
        ASSERT_TRUE(service.registerObject(sessionPath, &session, QDBusConnection::ExportAllProperties));
    }
    // The session's Active changes, announced as logind does.
    void setSessionActive(bool active)
    {
        session.isActive = active;
        QDBusMessage message = QDBusMessage::createSignal(
            sessionPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
        // PropertiesChanged carries three arguments: the interface, the changed values and the
        // names of invalidated properties, here none.
        message << QStringLiteral("org.freedesktop.login1.Session") << QVariantMap{{QStringLiteral("Active"), active}}
                << QStringList();
        service.send(message);
    }

    const QString sessionPath = QStringLiteral("/org/freedesktop/login1/session/_32");
    // Order matters: the connections below are made from `bus`, so it must be declared first. It
    // is then also destroyed last, after the fakes, and drops both connection names so that the
    // next test can use them for its own daemon.
    PrivateBus bus;
    QDBusConnection service = bus.connect(QStringLiteral("service"));
    QDBusConnection client = bus.connect(QStringLiteral("client"));
    FakeLogind logind;
    FakeLogindSession session;
};
}

using DBusSleepWakeWatcherTest = DBusFixture;
using IdleInhibitorTest = DBusFixture;

TEST_F(DBusSleepWakeWatcherTest, LogindPrepareForSleepIsSleepThenWake)
{
    serveLogind();
    // No connection was ever made under the name "none", so the second argument is a disconnected
    // bus and only the first can deliver anything.
    DBusSleepWakeWatcher watcher(client, QDBusConnection(QStringLiteral("none")));
    QSignalSpy willSleep(&watcher, &SleepWakeEvents::systemWillSleep);
    QSignalSpy didWake(&watcher, &SleepWakeEvents::systemDidWake);
    const QString path = QStringLiteral("/org/freedesktop/login1");
    const QString manager = QStringLiteral("org.freedesktop.login1.Manager");

    emitSignal(path, manager, QStringLiteral("PrepareForSleep"), true);
    ASSERT_TRUE(willSleep.wait(5000));
    EXPECT_EQ(didWake.count(), 0);
    emitSignal(path, manager, QStringLiteral("PrepareForSleep"), false);
    ASSERT_TRUE(didWake.wait(5000));
    EXPECT_EQ(willSleep.count(), 1);
}

TEST_F(DBusSleepWakeWatcherTest, SessionActiveFalseIsResignTrueIsBecome)
{
    serveSession(false);
    serveLogind();
    DBusSleepWakeWatcher watcher(client, QDBusConnection(QStringLiteral("none")));
    QSignalSpy resigned(&watcher, &SleepWakeEvents::sessionDidResignActive);
    QSignalSpy became(&watcher, &SleepWakeEvents::sessionDidBecomeActive);
    // Switched away already at start: told once the session is read.
    ASSERT_TRUE(resigned.wait(5000));
    // Comparing the whole list also proves that the session was looked up exactly once.
    EXPECT_EQ(logind.sessionAskedFor, QList<uint>{uint(QCoreApplication::applicationPid())});

    setSessionActive(true);
    ASSERT_TRUE(became.wait(5000));
    setSessionActive(true); // no change, no notice
    setSessionActive(false);
    // Signals from one sender arrive in order, so once the second resign is in (the first came at
    // start), the repeated true has been handled too. `became` still at 1 then shows that it was
    // ignored.
    ASSERT_TRUE(QTest::qWaitFor([&] { return resigned.count() == 2; }, 5000));
    EXPECT_EQ(became.count(), 1);
}

TEST_F(DBusSleepWakeWatcherTest, SessionActiveAtStartSaysNothingUntilItChanges)
{
    serveSession(true);
    serveLogind();
    DBusSleepWakeWatcher watcher(client, QDBusConnection(QStringLiteral("none")));
    QSignalSpy resigned(&watcher, &SleepWakeEvents::sessionDidResignActive);
    QSignalSpy became(&watcher, &SleepWakeEvents::sessionDidBecomeActive);
    // Lets the session lookup get under way before the change is sent.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !logind.sessionAskedFor.isEmpty(); }, 5000));
    setSessionActive(false);
    ASSERT_TRUE(resigned.wait(5000));
    EXPECT_EQ(became.count(), 0);
}

TEST_F(DBusSleepWakeWatcherTest, ScreenSaverActiveChangedUnderEachNameIsScreensSleepAndWake)
{
    // The arguments are swapped here: screen saver signals are expected on the second connection.
    DBusSleepWakeWatcher watcher(QDBusConnection(QStringLiteral("none")), client);
    QSignalSpy asleep(&watcher, &SleepWakeEvents::screensDidSleep);
    QSignalSpy awake(&watcher, &SleepWakeEvents::screensDidWake);
    const struct {
        const char *interface;
        const char *path;
    } names[] = {
        {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver"},
        {"org.gnome.ScreenSaver", "/org/gnome/ScreenSaver"},
    };
    // The spies are never cleared, so the counts add up: 1 after the first name, 2 after the
    // second, and 3 after the doubled announcement below.
    int expected = 0;
    for (const auto &name : names) {
        ++expected;
        emitSignal(QString::fromLatin1(name.path), QString::fromLatin1(name.interface), QStringLiteral("ActiveChanged"),
                   true);
        EXPECT_TRUE(QTest::qWaitFor([&] { return asleep.count() == expected; }, 5000)) << name.interface;
        emitSignal(QString::fromLatin1(name.path), QString::fromLatin1(name.interface), QStringLiteral("ActiveChanged"),
                   false);
        EXPECT_TRUE(QTest::qWaitFor([&] { return awake.count() == expected; }, 5000)) << name.interface;
    }

    // One change announced under two names counts once.
    emitSignal(QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("org.freedesktop.ScreenSaver"),
               QStringLiteral("ActiveChanged"), true);
    // The false comes last, so when `awake` reaches 3 both trues have been handled. Counting this
    // one separately would bring `asleep` to 4.
    emitSignal(QStringLiteral("/ScreenSaver"), QStringLiteral("org.freedesktop.ScreenSaver"),
               QStringLiteral("ActiveChanged"), true);
    emitSignal(QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("org.freedesktop.ScreenSaver"),
               QStringLiteral("ActiveChanged"), false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return awake.count() == 3; }, 5000));
    EXPECT_EQ(asleep.count(), 3);
}

TEST_F(DBusSleepWakeWatcherTest, TimedatedsTimezoneIsTheZoneChanging)
{
    // A subscription made by service name matches only signals from that name's owner, so
    // `service` has to own it before announcing.
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.timedate1")));
    DBusSleepWakeWatcher watcher(client, QDBusConnection(QStringLiteral("none")));
    QSignalSpy changed(&watcher, &SleepWakeEvents::timeZoneChanged);
    const auto announce = [&](const QVariantMap &properties) {
        QDBusMessage message = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/timedate1"),
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("PropertiesChanged"));
        message << QStringLiteral("org.freedesktop.timedate1") << properties << QStringList();
        service.send(message);
    };
    // Another property, and a name no zone has: nothing.
    announce({{QStringLiteral("NTP"), true}});
    announce({{QStringLiteral("Timezone"), QStringLiteral("Nowhere/Atlantis")}});
    announce({{QStringLiteral("Timezone"), QStringLiteral("Asia/Kolkata")}});
    ASSERT_TRUE(changed.wait(5000));
    ASSERT_EQ(changed.count(), 1);
    // The wait ends at the first notice, so the id matters as much as the count: had an earlier
    // announcement got through, it would not be this zone.
    EXPECT_EQ(changed.first().at(0).value<QTimeZone>().id(), "Asia/Kolkata");
}

TEST_F(IdleInhibitorTest, HoldsTheIdleLockForItsLifetime)
{
    serveLogind();
    // Declared outside the block because the descriptor is checked again after the inhibitor is
    // destroyed.
    int readEnd = -1;
    {
        IdleInhibitor inhibitor(client, QStringLiteral("Halyn"),
                                QStringLiteral("Halyn monitors media, clipboard and power state"));
        QSignalSpy answered(&inhibitor, &IdleInhibitor::answered);
        ASSERT_TRUE(answered.wait(5000));
        EXPECT_EQ(answered.at(0).at(0), true);
        EXPECT_TRUE(inhibitor.isHeld());
        EXPECT_EQ(
            logind.inhibitArguments,
            (QStringList{QStringLiteral("idle"), QStringLiteral("Halyn"),
                         QStringLiteral("Halyn monitors media, clipboard and power state"), QStringLiteral("block")}));
        readEnd = logind.readEnd;
        ASSERT_GE(readEnd, 0);
        EXPECT_FALSE(hungUp(readEnd)) << "the lock must stay open while the program runs";
    }
    // Leaving the block destroyed the inhibitor. The check is repeated because the hang-up shows
    // only when the last copy of the lock is closed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return hungUp(readEnd); }, 5000));
}

TEST_F(IdleInhibitorTest, RefusalOrMissingLogindLeavesItNotHeld)
{
    // Missing comes first, since `serveLogind` registers the name for the rest of the test. In the
    // other order both rounds would meet a running logind.
    for (bool logindRuns : {false, true}) {
        if (logindRuns) {
            serveLogind();
            logind.refuse = true;
        }
        IdleInhibitor inhibitor(client, QStringLiteral("Halyn"), QStringLiteral("why"));
        QSignalSpy answered(&inhibitor, &IdleInhibitor::answered);
        // A failed call must be answered too, with false, so that a caller is not left waiting
        // when there is no logind.
        ASSERT_TRUE(answered.wait(5000)) << logindRuns;
        EXPECT_EQ(answered.at(0).at(0), false);
        EXPECT_FALSE(inhibitor.isHeld());
    }
}

#include "SleepWakeEventsTest.moc"
