#include "TerminationSignals.h"

#include <QProcess>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>
#include <vector>

TEST(TerminationSignals, EachSignalArrivesOnceOnTheMainLoop)
{
    ASSERT_TRUE(TerminationSignals::install());
    TerminationSignals source;
    std::vector<int> received;
    ASSERT_EQ(::raise(SIGTERM), 0); // before listening: kept, not fatal
    source.listen([&](int signal) { received.push_back(signal); });
    ASSERT_EQ(::raise(SIGINT), 0);
    // The terminal that started the program closed: a quit like the others, not the end.
    ASSERT_EQ(::raise(SIGHUP), 0);
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_TRUE(received.empty()) << "delivered from the loop, not from the handler";
    EXPECT_TRUE(QTest::qWaitFor([&] { return received.size() >= 4; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(received, (std::vector<int>{SIGTERM, SIGINT, SIGHUP, SIGTERM}));
}

// The reason for the self-pipe: programs we start must still stop on SIGTERM, SIGINT and SIGHUP.
TEST(TerminationSignals, ChildrenStartWithTheSignalsNeitherBlockedNorCaught)
{
    ASSERT_TRUE(TerminationSignals::install());
    QProcess child;
    child.start(QStringLiteral("grep"),
                {QStringLiteral("-E"), QStringLiteral("^Sig(Blk|Ign|Cgt):"), QStringLiteral("/proc/self/status")});
    ASSERT_TRUE(child.waitForFinished(10000));
    const QStringList lines = QString::fromLatin1(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    const quint64 bits = (quint64(1) << (SIGTERM - 1)) | (quint64(1) << (SIGINT - 1)) | (quint64(1) << (SIGHUP - 1));
    for (const QString &line : lines) {
        bool ok = false;
        const quint64 mask = line.section(':', 1).trimmed().toULongLong(&ok, 16);
        ASSERT_TRUE(ok) << line.toStdString();
        EXPECT_EQ(mask & bits, 0u) << line.toStdString();
    }
}

// Started with SIGHUP ignored (nohup, "outlive the terminal"), the program leaves it ignored;
// started with it at its default, SIGHUP is a quit like SIGTERM. SIGTERM and SIGINT are caught
// either way.
TEST(TerminationSignals, SighupIgnoredAtStartStaysIgnored)
{
    const auto bit = [](int signal) { return quint64(1) << (signal - 1); };
    const struct {
        const char *name;
        void (*atStart)(int);
        quint64 ignored;
        quint64 caught;
    } cases[] = {
        {"ignored at start", SIG_IGN, bit(SIGHUP), bit(SIGTERM) | bit(SIGINT)},
        {"default at start", SIG_DFL, 0, bit(SIGTERM) | bit(SIGINT) | bit(SIGHUP)},
    };
    const quint64 ours = bit(SIGTERM) | bit(SIGINT) | bit(SIGHUP);
    for (const auto &c : cases) {
        QProcess child;
        const auto atStart = c.atStart;
        child.setChildProcessModifier([atStart] { ::signal(SIGHUP, atStart); });
        child.start(QStringLiteral(HALYN_SIGNAL_DISPOSITIONS), {});
        ASSERT_TRUE(child.waitForFinished(10000)) << c.name;
        ASSERT_EQ(child.exitCode(), 0) << c.name;
        quint64 ignored = ~quint64(0), caught = ~quint64(0);
        for (const QString &line : QString::fromLatin1(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
            bool ok = false;
            const quint64 mask = line.section(':', 1).trimmed().toULongLong(&ok, 16);
            ASSERT_TRUE(ok) << c.name << ": " << line.toStdString();
            (line.startsWith(QLatin1String("SigIgn")) ? ignored : caught) = mask;
        }
        EXPECT_EQ(ignored & ours, c.ignored) << c.name;
        EXPECT_EQ(caught & ours, c.caught) << c.name;
    }
}
