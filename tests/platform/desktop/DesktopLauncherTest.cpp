#include "DesktopEntries.h"
#include "ManualScheduler.h"
#include "StartupAnnouncer.h"
#include "X11StartupAnnouncer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {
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

QStringList linesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text.split(u'\n');
}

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
        write(data + "halyn-missing.desktop",
              "[Desktop Entry]\nType=Application\nName=Missing\nExec=/nonexistent/halyn-test-program\n");
    }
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
        std::optional<bool> answer;
        launcher.launch(id, [&](bool launched) { answer = launched; });
        return QTest::qWaitFor([&] { return answer.has_value(); }, 10000) && *answer;
    }

    ManualScheduler scheduler;
    DesktopCatalogue catalogue{scheduler, std::make_shared<GioDesktopDatabase>()};
    CatalogueLauncher launcher{catalogue};
};
}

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
        QFile::remove(folder() + "startup");
        CatalogueLauncher quiet(catalogue, announcer);
        ASSERT_TRUE(launched(quiet, "halyn-recorder"));
        ASSERT_TRUE(QTest::qWaitFor([] { return QFile::exists(folder() + "startup"); }, 10000));
        EXPECT_EQ(linesOf(folder() + "startup"), QStringList{"none"});
    }
    EXPECT_TRUE(unavailable->announced.isEmpty());
}

TEST_F(DesktopLauncherTest, AMissingProgramOrEntryFailsQuietly)
{
    EXPECT_FALSE(launched(launcher, "halyn-missing"));
    EXPECT_FALSE(launched(launcher, "halyn-no-such-entry"));
    EXPECT_FALSE(launched(launcher, "../etc/passwd"));
}
