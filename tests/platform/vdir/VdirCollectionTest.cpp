/*
 * Builds small folder trees in temporary directories and checks how VdirCollection reads, names,
 * creates and trashes folders under its root. Links lead into a second temporary directory, so a
 * test can tell the link from its target. The name checks build no tree and compare only results
 * for a fixed root path.
 */
#include "TestFiles.h"
#include "VdirCollection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Makes the parent folders first, since opening a file for writing does not create them. A failed
// ASSERT here returns from put() only; the calling test goes on.
void put(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
}

TEST(VdirCollection, FoldersReadTheirMetadata)
{
    QTemporaryDir dir;
    const QString root = dir.filePath("Reminders");
    put(root + "/a/displayname", "  Work  \nsecond line\n");
    put(root + "/a/color", "#1E90FF\n");
    put(root + "/b/displayname", "");
    put(root + "/b/x.ics", "");
    put(root + "/stray.ics", "not a folder");
    QTemporaryDir elsewhere;
    put(elsewhere.filePath("linked/displayname"), "Linked");
    ASSERT_TRUE(QFile::link(elsewhere.filePath("linked"), root + "/c"));
    // A link to a file or to nothing is no collection.
    put(elsewhere.filePath("file.ics"), "");
    ASSERT_TRUE(QFile::link(elsewhere.filePath("file.ics"), root + "/d"));
    ASSERT_TRUE(QFile::link(elsewhere.filePath("missing"), root + "/e"));

    VdirCollection collection(root);
    const auto folders = collection.folders();
    // a, b and the link c count; stray.ics and the links d and e do not. The indexes below rely on
    // the order a, b, c.
    ASSERT_EQ(folders.size(), 3);
    EXPECT_EQ(folders[0].displayName, "Work");
    EXPECT_EQ(folders[0].color, "#1E90FF");
    EXPECT_EQ(folders[1].displayName, "b"); // empty name: the folder's
    EXPECT_EQ(folders[1].color, "");
    EXPECT_TRUE(folders[1].writable);
    EXPECT_EQ(folders[2].displayName, "Linked");
    EXPECT_TRUE(folders[2].isLink);
    EXPECT_EQ(collection.items("b").size(), 1);
}

TEST(VdirCollection, RefusesNamesThatLeaveTheRoot)
{
    VdirCollection collection("/tmp/root");
    // The last name holds an embedded NUL, where a C path would end, leaving plain "a".
    for (const QString &name : QStringList{"", ".", "..", "a/b", "/etc", ".hidden", QString("a") + QChar(0)})
        EXPECT_FALSE(VdirCollection::isFolderName(name)) << name.toStdString();
    for (const QString &name : {".ics", "x.ics/", "../x.ics", "x.txt", "x"})
        EXPECT_FALSE(VdirCollection::isItemName(name)) << name.toStdString();
    EXPECT_EQ(collection.itemPath("..", "x.ics"), "");
    // Two steps up from /tmp/root/a would give /tmp/x.ics, outside the root.
    EXPECT_EQ(collection.itemPath("a", "../../x.ics"), "");
    EXPECT_EQ(collection.itemPath("a", "x.ics"), "/tmp/root/a/x.ics");
    EXPECT_FALSE(collection.trashFolder(".."));
}

TEST(VdirCollection, MakesItsRootForThisUserOnly)
{
    QTemporaryDir dir;
    VdirCollection collection(dir.filePath("R"));
    ASSERT_TRUE(collection.ensureAccessible());
    EXPECT_EQ(TestFiles::modeOf(dir.filePath("R")), 0700);
}

TEST(VdirCollection, TrashingALinkLeavesItsTarget)
{
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    put(elsewhere.filePath("synced/x.ics"), "keep");
    VdirCollection collection(dir.filePath("R"));
    // The root must exist before a link can be made in it.
    collection.ensureAccessible();
    ASSERT_TRUE(QFile::link(elsewhere.filePath("synced"), collection.folderPath("linked")));
    EXPECT_TRUE(collection.trashFolder("linked"));
    // exists() follows links and is false for a dangling one too; the target's file found next
    // shows that the link itself went.
    EXPECT_FALSE(QFileInfo::exists(collection.folderPath("linked")));
    EXPECT_TRUE(QFileInfo::exists(elsewhere.filePath("synced/x.ics")));
}
