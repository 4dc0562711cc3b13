/*
 * Opens web links, files and folders through DesktopUrlOpener and checks which program was started
 * with which argument. Two desktop entries run the same shell script, which appends a line to a
 * log for each launch; launched() polls that log until enough lines are in. The script, the
 * entries and the default applications are written once for the suite, while each test starts with
 * no log, a new bus and a catalogue that has finished reading. A refusal is checked by the
 * opener's return value.
 */
#include "UrlOpener.h"

#include "DesktopEntries.h"
#include "ManualScheduler.h"

#include "PrivateBus.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Launched programs start on their own: the test waits for what they record, never a sleep.
constexpr int kLaunchWaitMs = 10000;

// Set once by the suite's set-up, and also written into the script, so script and tests must go on
// using the same path.
QString g_log;

void write(const QString &path, const QByteArray &text, QFile::Permissions mode = {})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    if (mode)
        file.setPermissions(mode);
}

// Two applications that write their name and arguments to a log: the default for web links,
// text and folders, and another one.
class UrlOpenerTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Static, so that the script and the log outlive this function and stay until the program
        // ends.
        static QTemporaryDir dir;
        g_log = dir.filePath("launched.log");
        const QString script = dir.filePath("record.sh");
        // "$*" joins the arguments with spaces, so one launch is one line: "default" and a path
        // become "default /path".
        write(script, "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + g_log.toUtf8() + "'\n",
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString data = qEnvironmentVariable("XDG_DATA_HOME") + "/applications/";
        write(data + "halyn-default.desktop",
              "[Desktop Entry]\nType=Application\nName=Default\nExec=" + script.toUtf8()
                  + " default %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;text/plain;inode/directory;\n");
        // This entry names no MIME types and is nobody's default, so it runs only when asked for
        // by its id.
        write(data + "halyn-other.desktop",
              "[Desktop Entry]\nType=Application\nName=Other\nExec=" + script.toUtf8() + " other %f\n");
        write(qEnvironmentVariable("XDG_CONFIG_HOME") + "/mimeapps.list",
              "[Default Applications]\nx-scheme-handler/http=halyn-default.desktop\n"
              "x-scheme-handler/https=halyn-default.desktop\ntext/plain=halyn-default.desktop\n"
              "inode/directory=halyn-default.desktop\n");
    }
    void SetUp() override
    {
        // Lines left by an earlier test would be counted as launches of this one.
        QFile::remove(g_log);
        ASSERT_TRUE(bus.isRunning());
        ASSERT_TRUE(files.isValid());
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return catalogue.availability() == DesktopEntries::Availability::Read; }, 10000));
    }
    // The launches recorded once `count` have arrived.
    static QStringList launched(int count)
    {
        QStringList lines;
        QTest::qWaitFor(
            [&] {
                lines = QString::fromUtf8(TestFiles::readAll(g_log)).split(u'\n', Qt::SkipEmptyParts);
                return lines.size() >= count;
            },
            kLaunchWaitMs);
        // After a timeout this returns the lines there are, perhaps none, so callers check the
        // size before they index.
        return lines;
    }

    // The order of the members matters: the catalogue is built on the scheduler, and the opener on
    // the bus and the catalogue. They are destroyed in reverse, the opener before what it uses.
    PrivateBus bus; // no file manager on it
    QTemporaryDir files;
    ManualScheduler scheduler;
    DesktopCatalogue catalogue{scheduler, std::make_shared<GioDesktopDatabase>()};
    DesktopUrlOpener opener{bus.connect(QStringLiteral("urlopener")), catalogue};
};
}

TEST_F(UrlOpenerTest, OnlyWebLinksOpenAsWebPages)
{
    for (const char *refused : {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.org/x", "http:///nohost",
                                "mailto:someone@example.org", "sftp://example.org", "", "example.org"})
        EXPECT_FALSE(opener.openWeb(QUrl(QString::fromUtf8(refused)))) << refused;
    // The program gets the link in encoded form: the space in "a b" becomes %20, and the query
    // stays as it was.
    EXPECT_TRUE(opener.openWeb(QUrl("https://example.org/a b?q=1")));
    EXPECT_EQ(launched(1), QStringList{"default https://example.org/a%20b?q=1"});
}

TEST_F(UrlOpenerTest, FilesOpenInTheirDefaultOrAChosenApplication)
{
    const QString notes = files.filePath("my notes.txt");
    write(notes, "hello");
    EXPECT_TRUE(opener.openFile(notes));
    // The first launch must be in the log before the second starts, since the two programs run
    // independently and could otherwise write in either order.
    ASSERT_EQ(launched(1).size(), 1);
    EXPECT_TRUE(opener.openWith(notes, "halyn-other"));
    const QStringList lines = launched(2);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "default " + notes);
    EXPECT_EQ(lines[1], "other " + notes);

    EXPECT_FALSE(opener.openFile(files.filePath("missing.txt")));
    EXPECT_FALSE(opener.openWith(notes, "no-such-entry"));
    EXPECT_FALSE(opener.openWith(notes, "../halyn-other"));
}

TEST_F(UrlOpenerTest, AMissingFolderIsMadePrivateBeforeItOpens)
{
    const QString folder = files.filePath("Reminders");
    EXPECT_TRUE(opener.openFolder(folder));
    // The folder is new, so its mode is the opener's doing: access for the owner alone.
    EXPECT_EQ(TestFiles::modeOf(folder), 0700);
    EXPECT_EQ(launched(1).size(), 1);
    // Only the last level is made.
    EXPECT_FALSE(opener.openFolder(files.filePath("a/b")));
    // The refused call must not leave the upper level behind either.
    EXPECT_FALSE(QFileInfo::exists(files.filePath("a")));
}

TEST_F(UrlOpenerTest, RevealWithoutAFileManagerOpensTheFolder)
{
    const QString notes = files.filePath("shown.txt");
    write(notes, "x");
    opener.reveal({notes});
    const QStringList lines = launched(1);
    ASSERT_EQ(lines.size(), 1);
    // The log names the folder and not the file: with no file manager on the bus, the folder goes
    // to the default application for inode/directory.
    EXPECT_EQ(lines[0], "default " + QFileInfo(files.path()).absoluteFilePath());
}
