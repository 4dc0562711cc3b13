/*
 * Checks where the program's data folders lie and which permission modes they get, reading each
 * mode back from the file system. The first test calls a table of path functions and expects a
 * folder to exist by the time its path is returned. The second hands ensurePrivateFolder a missing
 * folder, one open to others and a path taken by a file, collecting log lines for the last.
 * XDG_DATA_HOME has to be set before the first test runs.
 */
#include "AppPaths.h"
#include "Log.h"
#include "AtomicFile.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace {
using TestFiles::modeOf;
}

TEST(AppPaths, FoldersLiveUnderTheDataHomeAndArePrivate)
{
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    ASSERT_FALSE(dataHome.isEmpty());
    EXPECT_EQ(AppPaths::support(), dataHome + "/Halyn");
    struct Case {
        QString (*path)();
        const char *name;
    };
    const Case cases[] = {{AppPaths::clipboardImages, "ClipboardImages"},
                          {AppPaths::shelfDrops, "ShelfDrops"},
                          {AppPaths::approvals, "approvals"},
                          {AppPaths::screenTime, "ScreenTime"},
                          {AppPaths::calendars, "Calendars"},
                          {AppPaths::reminders, "Reminders"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.path(), AppPaths::support() + "/" + c.name);
        EXPECT_TRUE(QFileInfo(c.path()).isDir());
        EXPECT_EQ(modeOf(c.path()), 0700);
    }
    EXPECT_EQ(modeOf(AppPaths::support()), 0700);

    const QString file = AppPaths::approvals() + "/request.json";
    ASSERT_TRUE(AtomicFile::write(file, "{}"));
    EXPECT_EQ(modeOf(file), 0600);
}

TEST(AppPaths, PrivateFoldersAreMadeOrClosed)
{
    QTemporaryDir dir;
    const QString fresh = dir.path() + "/a/b";
    EXPECT_EQ(AppPaths::ensurePrivateFolder(fresh), fresh);
    EXPECT_EQ(modeOf(fresh), 0700);

    const QString open = dir.path() + "/open";
    ASSERT_TRUE(QDir().mkdir(open));
    // mkdir's mode depends on the umask, so chmod makes it 0755 for certain before the call has to
    // narrow it to 0700.
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0755), 0);
    AppPaths::ensurePrivateFolder(open);
    EXPECT_EQ(modeOf(open), 0700);

    const QString file = dir.path() + "/file";
    ASSERT_TRUE(AtomicFile::write(file, "x"));
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
    QStringList logged;
    // The sink holds a reference to the local list, so it is cleared once both lines are in.
    Log::setSinkForTesting([&](const QString &line) { logged << line; });
    AppPaths::ensurePrivateFolder(file); // not a folder: left alone, and said so
    EXPECT_EQ(modeOf(file), 0644);
    // A parent that is a regular file makes creation fail with ENOTDIR, the second logged reason.
    AppPaths::ensurePrivateFolder(file + "/inside");
    Log::setSinkForTesting({});
    ASSERT_EQ(logged.size(), 2) << logged.join('\n').toStdString();
    EXPECT_EQ(logged[0], "Halyn: folder " + file + " cannot be used: something else is in its place");
    EXPECT_EQ(logged[1], "Halyn: folder " + file + "/inside cannot be made: Not a directory");
}
