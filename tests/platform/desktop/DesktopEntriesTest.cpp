#include "DesktopEntries.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {
void write(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Entries in the test's own XDG data folder, written before GIO reads the folders once.
class DesktopEntriesTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const QString data = qEnvironmentVariable("XDG_DATA_HOME") + "/applications/";
        write(data + "org.example.HalynPlayer.desktop",
              "[Desktop Entry]\nType=Application\nName=Example Player\nName[de]=Beispiel\n"
              "Icon=example-player\nExec=/bin/true %U\nMimeType=audio/x-halyn-test;\n");
        write(data + "kde4/halyn-editor.desktop",
              "[Desktop Entry]\nType=Application\nName=Editor\nExec=/bin/cat --new %F\n"
              "StartupWMClass=HalynEdit\nCategories=Development;IDE;\n");
        write(data + "halyn-hidden.desktop",
              "[Desktop Entry]\nType=Application\nName=Hidden\nExec=/bin/true\nNoDisplay=true\n");
        write(qEnvironmentVariable("XDG_CONFIG_HOME") + "/mimeapps.list",
              "[Default Applications]\naudio/x-halyn-test=org.example.HalynPlayer.desktop\n"
              "[Added Associations]\naudio/x-halyn-test=org.example.HalynPlayer.desktop;\n");
    }
    DesktopEntries entries;
};
}

TEST_F(DesktopEntriesTest, EntryByIdWithNameAndIcon)
{
    const auto entry = entries.entry("org.example.HalynPlayer");
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->id, "org.example.HalynPlayer");
    EXPECT_EQ(entry->name, "Example Player");
    EXPECT_EQ(entry->iconName, "example-player");
    EXPECT_TRUE(entry->shown);

    const auto hidden = entries.entry("halyn-hidden");
    ASSERT_TRUE(hidden.has_value());
    EXPECT_FALSE(hidden->shown);

    for (const QString &missing : {QString("no-such-entry"), QString(""), QString("../halyn-hidden")})
        EXPECT_FALSE(entries.entry(missing).has_value()) << qPrintable(missing);
}

TEST_F(DesktopEntriesTest, DefaultHandlerAndCatalogue)
{
    const auto player = entries.defaultFor("audio/x-halyn-test");
    ASSERT_TRUE(player.has_value());
    EXPECT_EQ(player->id, "org.example.HalynPlayer");
    EXPECT_FALSE(entries.defaultFor("audio/x-halyn-nothing").has_value());
    const QList<DesktopEntry> handlers = entries.handlersFor("audio/x-halyn-test");
    ASSERT_FALSE(handlers.isEmpty());
    EXPECT_EQ(handlers.first().id, "org.example.HalynPlayer");
    EXPECT_TRUE(entries.handlersFor("audio/x-halyn-nothing").isEmpty());

    QStringList ids;
    for (const DesktopEntry &entry : entries.all())
        ids << entry.id;
    EXPECT_TRUE(ids.contains("org.example.HalynPlayer"));
    EXPECT_TRUE(ids.contains("halyn-hidden"));
}

TEST_F(DesktopEntriesTest, WindowClassProgramAndCategories)
{
    // An entry in a subfolder has the folder in its id.
    const auto editor = entries.entry("kde4-halyn-editor");
    ASSERT_TRUE(editor.has_value());
    EXPECT_EQ(editor->startupWMClass, "HalynEdit");
    EXPECT_EQ(editor->executable, "/bin/cat");
    EXPECT_EQ(editor->categories, (QStringList{"Development", "IDE"}));
    const auto player = entries.entry("org.example.HalynPlayer");
    ASSERT_TRUE(player.has_value());
    EXPECT_TRUE(player->startupWMClass.isEmpty());
    EXPECT_TRUE(player->categories.isEmpty());
}

TEST_F(DesktopEntriesTest, LaunchingAMissingEntryFails)
{
    DesktopLauncher launcher;
    EXPECT_FALSE(launcher.launch("no-such-entry"));
    EXPECT_FALSE(launcher.launch("../etc/passwd"));
}
