// Answers typed into real terminals on a private X server with openbox: the keys reach the
// agent's xterm although another xterm was in front, and nothing is typed for a process that
// has no window up its parents.
#include "Scheduler.h"
#include "TerminalKeystrokeInjector.h"
#include "X11Typing.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class KeystrokeInjectorX11 : public testing::Test {
protected:
    void TearDown() override
    {
        for (QProcess *p : processes) {
            p->kill();
            p->waitForFinished(3000);
            delete p;
        }
    }

    // An xterm whose shell notes its pid, reads one line and writes it out byte for byte.
    // Returns the shell's pid once the window is on the client list.
    qint32 terminal(const QString &name)
    {
        const QString pidFile = dir.filePath(name + ".pid");
        const QString script = QStringLiteral("echo $$ > '%1'; IFS= read -r a; printf '%s' \"$a\" > '%2'")
                                   .arg(pidFile, dir.filePath(name + ".out"));
        auto *xterm = new QProcess;
        processes.append(xterm);
        xterm->start(QStringLiteral("xterm"), {"-title", name, "-e", "sh", "-c", script});
        EXPECT_TRUE(xterm->waitForStarted(5000));
        const qint32 xtermPid = qint32(xterm->processId());
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const auto list = windows.clientWindows();
                return !readAll(pidFile).trimmed().isEmpty()
                       && std::any_of(list.cbegin(), list.cend(),
                                      [&](const ClientWindow &w) { return w.pid == xtermPid; });
            },
            20000))
            << "xterm " << name.toStdString() << " did not come up";
        return readAll(pidFile).trimmed().toInt();
    }
    // Types and waits for the answer to finish; the outcome.
    std::optional<bool> type(const QList<Qt::Key> &keys, qint32 pid)
    {
        std::optional<bool> outcome;
        refusal = injector.type(keys, pid, [&](bool typed) { outcome = typed; });
        if (!refusal)
            QTest::qWaitFor([&] { return outcome.has_value(); }, 10000);
        return outcome;
    }
    bool frontIsOwnedBy(qint64 xtermPid)
    {
        const auto active = windows.activeWindow();
        const auto list = windows.clientWindows();
        return active && std::any_of(list.cbegin(), list.cend(), [&](const ClientWindow &w) {
                   return w.window == *active && w.pid == xtermPid;
               });
    }

    QTemporaryDir dir;
    QList<QProcess *> processes;
    X11TerminalWindows windows;
    ProcProcessTree tree;
    XTestKeySender keys;
    TerminalKeystrokeInjector injector{windows, tree, keys, QtScheduler::shared()};
    std::optional<KeystrokeInjector::Refusal> refusal;
};
}

TEST_F(KeystrokeInjectorX11, TypesIntoTheAgentsTerminalBehindAnother)
{
    ASSERT_TRUE(keys.isAvailable()) << "an X11 session with XTEST";
    const qint32 single = terminal("single");
    const qint32 multi = terminal("multi");
    terminal("front");
    ASSERT_TRUE(QTest::qWaitFor([&] { return frontIsOwnedBy(processes.last()->processId()); }, 10000));

    EXPECT_EQ(type({Qt::Key_2, Qt::Key_Return}, single), true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(dir.filePath("single.out")); }, 10000));
    EXPECT_EQ(readAll(dir.filePath("single.out")), "2");

    EXPECT_EQ(type({Qt::Key_1, Qt::Key_Space, Qt::Key_3, Qt::Key_Space, Qt::Key_Right, Qt::Key_Return}, multi), true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(dir.filePath("multi.out")); }, 10000));
    EXPECT_EQ(readAll(dir.filePath("multi.out")), "1 3 \x1b[C");
}

TEST_F(KeystrokeInjectorX11, NothingIsTypedForAProcessWithoutAWindow)
{
    ASSERT_TRUE(keys.isAvailable());
    terminal("front");
    QProcess sleeper;
    sleeper.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(sleeper.waitForStarted(5000));
    EXPECT_EQ(type({Qt::Key_7, Qt::Key_Return}, qint32(sleeper.processId())), std::nullopt);
    EXPECT_EQ(refusal, KeystrokeInjector::Refusal::noTerminal);
    sleeper.kill();
    sleeper.waitForFinished(3000);
    // The terminal in front got nothing: it is still waiting for its line.
    EXPECT_FALSE(QFile::exists(dir.filePath("front.out")));
}
