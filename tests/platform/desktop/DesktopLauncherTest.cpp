/*
 * Launches real shell scripts through desktop entries and checks what the started process
 * received: its arguments, startup id, working folder and standard streams. The suite writes the
 * scripts and entries once, and the fixture waits until the catalogue has been read before a test
 * launches anything. A launch answers through a callback, but the script runs on by itself, so
 * tests wait first for the answer and then for the script's output file. That file's existence is
 * the signal, so an old one must be removed before the launch it is meant to report.
 */
#include "DesktopEntries.h"
#include "ManualScheduler.h"
#include "StartupAnnouncer.h"
#include "X11StartupAnnouncer.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Creates missing parent folders and replaces an existing file. A failed open is a fatal
// assertion, which leaves only this helper; the caller carries on.
void write(const QString &path, const QByteArray &text, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    if (executable)
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A file that can't be opened gives an empty list, while an empty file gives one empty string.
QStringList linesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    // Only one final newline goes: "a\nb\n" gives two lines, not a third empty one, and an empty
    // last argument would still be seen.
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text.split(u'\n');
}

// Keeps the calls in order for the test to inspect; the availability it reports is fixed at
// construction.
class RecordingAnnouncer final : public StartupAnnouncer {
public:
    explicit RecordingAnnouncer(bool available) : m_available(available) {}
    bool available() const override { return m_available; }
    void announce(const QByteArray &id, const QString &name) override { announced.append({id, name}); }
    void end(const QByteArray &id) override { ended.append(id); }

    QList<std::pair<QByteArray, QString>> announced;
    QList<QByteArray> ended;

private:
    bool m_available;
};

// A program that writes its arguments, one a line, and its startup id to files beside it; and
// entries in the test's own XDG data folder that run it, written before GIO reads the folders.
class DesktopLauncherTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const QString data = qEnvironmentVariable("XDG_DATA_HOME") + "/applications/";
        const QString bin = qEnvironmentVariable("XDG_DATA_HOME") + "/bin/";
        // Each result is written under a .tmp name and then renamed, so a waiting test never reads
        // half a file. An unset or empty startup id is recorded as "none".
        write(bin + "record-arguments",
              "#!/bin/sh\n"
              "out=\"$(dirname \"$0\")\"\n"
              "printf '%s' \"${DESKTOP_STARTUP_ID:-none}\" > \"$out/startup.tmp\" && mv \"$out/startup.tmp\" "
              "\"$out/startup\"\n"
              "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out/arguments.tmp\" && mv \"$out/arguments.tmp\" "
              "\"$out/arguments\"\n",
              true);
        // In the file: the string escapes (\\ is one backslash), then the Exec quoting rules.
        write(data + "halyn-recorder.desktop",
              "[Desktop Entry]\nType=Application\nName=Recorder\nStartupNotify=true\n"
              "Exec="
                  + bin.toUtf8() + "record-arguments \"a b\" \"it's\" \"x;y\" \"say \\\\\"hi\\\\\"\" plain %U\n");
        // Writes four lines: the working folder, then the targets of descriptors 0, 1 and 2.
        // Inside $(...) the $$ is still the main shell's pid, so descriptor 1 is the script's own
        // output and not the substitution's pipe.
        write(bin + "record-start",
              "#!/bin/sh\n"
              "out=\"$(dirname \"$0\")\"\n"
              // The shell's own streams, read before anything is redirected.
              "s0=$(readlink /proc/$$/fd/0); s1=$(readlink /proc/$$/fd/1); s2=$(readlink /proc/$$/fd/2)\n"
              "printf '%s\\n' \"$(pwd)\" \"$s0\" \"$s1\" \"$s2\" > \"$out/start.tmp\"\n"
              "mv \"$out/start.tmp\" \"$out/start\"\n",
              true);
        write(data + "halyn-starter.desktop",
              "[Desktop Entry]\nType=Application\nName=Starter\nExec=" + bin.toUtf8() + "record-start\n");
        write(data + "halyn-starter-path.desktop", "[Desktop Entry]\nType=Application\nName=Starter\nExec="
                                                       + bin.toUtf8() + "record-start\nPath=" + bin.toUtf8() + "\n");
        write(data + "halyn-missing.desktop",
              "[Desktop Entry]\nType=Application\nName=Missing\nExec=/nonexistent/halyn-test-program\n");
    }
    // Results left by an earlier test would end the next wait at once, with old contents.
    void SetUp() override
    {
        QFile::remove(folder() + "arguments");
        QFile::remove(folder() + "startup");
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return catalogue.availability() == DesktopEntries::Availability::Read; }, 10000));
    }
    static QString folder() { return qEnvironmentVariable("XDG_DATA_HOME") + "/bin/"; }
    // The launch's answer, which comes back from the catalogue's thread.
    static bool launched(DesktopLauncher &launcher, const QString &id)
    {
        // Stays unset until the callback runs. The wait processes events meanwhile, and the result
        // is false both for a refused launch and for no answer within ten seconds.
        std::optional<bool> answer;
        launcher.launch(id, [&](bool launched) { answer = launched; });
        return QTest::qWaitFor([&] { return answer.has_value(); }, 10000) && *answer;
    }

    // Order matters: the catalogue is built from the scheduler and the launcher from the
    // catalogue, and they are destroyed in reverse.
    ManualScheduler scheduler;
    DesktopCatalogue catalogue{scheduler, std::make_shared<GioDesktopDatabase>()};
    CatalogueLauncher launcher{catalogue};
};
}

// The entry's file holds "say \\"hi\\""; string unescaping makes that "say \"hi\"", and unquoting
// makes it say "hi". With no files to open, %U adds no argument, so five arrive.
TEST_F(DesktopLauncherTest, RunsTheEntryWithItsArgumentsUnchanged)
{
    ASSERT_TRUE(launched(launcher, "halyn-recorder"));
    EXPECT_TRUE(QTest::qWaitFor([] { return QFile::exists(folder() + "arguments"); }, 10000));
    EXPECT_EQ(linesOf(folder() + "arguments"), (QStringList{"a b", "it's", "x;y", "say \"hi\"", "plain"}));
}

TEST_F(DesktopLauncherTest, WithoutAnX11SessionNoStartupIdIsMade)
{
    ASSERT_TRUE(launched(launcher, "halyn-recorder"));
    EXPECT_TRUE(QTest::qWaitFor([] { return QFile::exists(folder() + "startup"); }, 10000));
    EXPECT_EQ(linesOf(folder() + "startup"), QStringList{"none"});
}

TEST_F(DesktopLauncherTest, EachLaunchAnnouncesTheIdItsChildIsGiven)
{
    auto announcer = std::make_shared<RecordingAnnouncer>(true);
    CatalogueLauncher announcing(catalogue, announcer);
    ASSERT_TRUE(launched(announcing, "halyn-recorder"));
    ASSERT_TRUE(QTest::qWaitFor([] { return QFile::exists(folder() + "startup"); }, 10000));
    const QStringList seen = linesOf(folder() + "startup");
    ASSERT_EQ(announcer->announced.size(), 1);
    EXPECT_EQ(seen, QStringList{QString::fromUtf8(announcer->announced[0].first)});
    EXPECT_TRUE(announcer->announced[0].first.startsWith("halyn-"));
    EXPECT_TRUE(announcer->announced[0].first.contains("halyn-recorder_TIME"));
    EXPECT_EQ(announcer->announced[0].second, "Recorder");
    EXPECT_TRUE(announcer->ended.isEmpty());

    // Without this the wait below would find the first launch's file and compare the old id.
    QFile::remove(folder() + "startup");
    ASSERT_TRUE(launched(announcing, "halyn-recorder"));
    ASSERT_TRUE(QTest::qWaitFor([] { return QFile::exists(folder() + "startup"); }, 10000));
    ASSERT_EQ(announcer->announced.size(), 2);
    EXPECT_NE(announcer->announced[1].first, announcer->announced[0].first);
    EXPECT_EQ(linesOf(folder() + "startup"), QStringList{QString::fromUtf8(announcer->announced[1].first)});
}

// The program's announcer has nothing to announce on without an X connection (offscreen here),
// and an announcer that is unavailable is never asked to announce.
TEST_F(DesktopLauncherTest, AnUnavailableAnnouncerMakesNoStartupId)
{
    auto unavailable = std::make_shared<RecordingAnnouncer>(false);
    for (const std::shared_ptr<StartupAnnouncer> &announcer :
         {std::shared_ptr<StartupAnnouncer>(unavailable),
          std::shared_ptr<StartupAnnouncer>(std::make_shared<X11StartupAnnouncer>())}) {
        // Both rounds expect "none", so a file left from the first would let the second pass
        // without its script having run.
        QFile::remove(folder() + "startup");
        CatalogueLauncher quiet(catalogue, announcer);
        ASSERT_TRUE(launched(quiet, "halyn-recorder"));
        ASSERT_TRUE(QTest::qWaitFor([] { return QFile::exists(folder() + "startup"); }, 10000));
        EXPECT_EQ(linesOf(folder() + "startup"), QStringList{"none"});
    }
    EXPECT_TRUE(unavailable->announced.isEmpty());
}

// An application starts where one started from the desktop does, at home (or in its entry's
// Path), with the null device for its standard streams: never in our working folder, never
// writing into our log.
TEST_F(DesktopLauncherTest, AnApplicationStartsAtHomeWithNothingOfOurs)
{
    QTemporaryDir elsewhere;
    const QString ours = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    // Declared after the temporary folder, so it runs first: the process is back in its old folder
    // before that one is deleted.
    const auto back = qScopeGuard([&] { QDir::setCurrent(ours); });
    // Resolves symbolic links and drops a trailing slash, so folder(), which ends in one, compares
    // equal to what pwd prints.
    const auto canonical = [](const QString &path) { return QFileInfo(path).canonicalFilePath(); };
    // If the two were the same folder, a child that merely inherited ours would pass as started at
    // home.
    ASSERT_NE(canonical(elsewhere.path()), canonical(QDir::homePath()));
    const std::pair<const char *, QString> cases[] = {{"halyn-starter", QDir::homePath()},
                                                      {"halyn-starter-path", folder()}};
    for (const auto &[entry, expected] : cases) {
        SCOPED_TRACE(entry);
        QFile::remove(folder() + "start");
        ASSERT_TRUE(launched(launcher, entry));
        ASSERT_TRUE(QTest::qWaitFor([] { return QFile::exists(folder() + "start"); }, 10000));
        const QStringList seen = linesOf(folder() + "start");
        // Fatal, because the checks below index into the list.
        ASSERT_EQ(seen.size(), 4) << seen.join(u' ').toStdString();
        EXPECT_EQ(canonical(seen[0]), canonical(expected));
        EXPECT_EQ(seen.mid(1), QStringList(3, QStringLiteral("/dev/null")));
    }
}

// Three ways to fail, each answered with false: an entry whose program doesn't exist, an unknown
// id, and an id shaped like a path.
TEST_F(DesktopLauncherTest, AMissingProgramOrEntryFailsQuietly)
{
    EXPECT_FALSE(launched(launcher, "halyn-missing"));
    EXPECT_FALSE(launched(launcher, "halyn-no-such-entry"));
    EXPECT_FALSE(launched(launcher, "../etc/passwd"));
}
