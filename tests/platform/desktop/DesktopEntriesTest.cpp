// A process of its own: GIO reads XDG_DATA_DIRS, XDG_DATA_HOME and XDG_CURRENT_DESKTOP once, so
// they are set here, before its first use, to a system folder and a user folder of the test's.
#include "ApplicationMatch.h"
#include "DesktopEntries.h"
#include "InotifyFolderWatcher.h"
#include "ManualScheduler.h"
#include "UrlOpener.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>

namespace {
void write(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

QString userFolder()
{
    return qEnvironmentVariable("XDG_DATA_HOME") + "/applications/";
}

// The system's data folder (XDG_DATA_DIRS), beside the user's.
QString systemData()
{
    return QFileInfo(qEnvironmentVariable("XDG_DATA_HOME")).absolutePath() + "/system-data";
}

QString systemFolder()
{
    return systemData() + "/applications/";
}

QByteArray entry(const QByteArray &name, const QByteArray &more = {})
{
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=/bin/true\n" + more;
}

class DesktopEntriesTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        qputenv("XDG_DATA_DIRS", systemData().toUtf8());
        qputenv("XDG_CURRENT_DESKTOP", "GNOME");
        const QString user = userFolder();
        const QString system = systemFolder();
        write(user + "org.example.HalynPlayer.desktop",
              entry("Example Player", "Name[de]=Beispiel\nIcon=example-player\nMimeType=audio/x-halyn-test;\n"));
        write(user + "kde4/halyn-editor.desktop",
              "[Desktop Entry]\nType=Application\nName=Editor\nExec=/bin/cat --new %F\n"
              "StartupWMClass=HalynEdit\nCategories=Development;IDE;\n");
        write(user + "halyn-nodisplay.desktop", entry("Not Shown", "NoDisplay=true\n"));
        write(user + "halyn-hidden.desktop", entry("Deleted", "Hidden=true\n"));
        write(user + "halyn-gnome-only.desktop", entry("GNOME Only", "OnlyShowIn=GNOME;\n"));
        write(user + "halyn-kde-only.desktop", entry("KDE Only", "OnlyShowIn=KDE;\n"));
        write(user + "halyn-not-gnome.desktop", entry("Not GNOME", "NotShowIn=GNOME;\n"));
        write(user + "halyn-tryexec-missing.desktop", entry("Missing", "TryExec=halyn-no-such-program\n"));
        write(user + "halyn-tryexec-present.desktop", entry("Present", "TryExec=/bin/true\n"));
        write(system + "halyn-override.desktop", entry("System Copy", "Icon=system-icon\n"));
        write(user + "halyn-override.desktop", entry("User Copy", "Icon=user-icon\n"));
        write(system + "halyn-system-only.desktop", entry("System Only"));
        // A system entry the user's Hidden copy deletes.
        write(system + "halyn-hidden.desktop", entry("System Hidden"));
        write(qEnvironmentVariable("XDG_CONFIG_HOME") + "/mimeapps.list",
              "[Default Applications]\naudio/x-halyn-test=org.example.HalynPlayer.desktop\n"
              "[Added Associations]\naudio/x-halyn-test=org.example.HalynPlayer.desktop;\n");
    }

    void SetUp() override { ASSERT_TRUE(read(entries)); }
    static bool read(const DesktopEntries &catalogue)
    {
        return QTest::qWaitFor([&] { return catalogue.availability() == DesktopEntries::Availability::Read; }, 10000);
    }

    QList<DesktopEntry> allWithId(const QString &id) const
    {
        QList<DesktopEntry> found;
        for (const DesktopEntry &each : entries.all())
            if (each.id == id)
                found << each;
        return found;
    }

    ManualScheduler scheduler;
    InotifyFolderWatcher folders;
    DesktopCatalogue entries{scheduler,
                             std::make_shared<GioDesktopDatabase>(GioDesktopDatabase::Folders::standard(), &folders)};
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

    for (const QString &missing : {QString("no-such-entry"), QString(""), QString("../halyn-nodisplay")})
        EXPECT_FALSE(entries.entry(missing).has_value()) << qPrintable(missing);
}

TEST_F(DesktopEntriesTest, TheNameInTheUsersLanguage)
{
    // The names are localised as the catalogue reads them.
    const QByteArray before = qgetenv("LANGUAGE");
    qputenv("LANGUAGE", "de");
    DesktopCatalogue inGerman(scheduler, std::make_shared<GioDesktopDatabase>());
    const bool wasRead = read(inGerman);
    qputenv("LANGUAGE", before);
    ASSERT_TRUE(wasRead);
    const auto german = inGerman.entry("org.example.HalynPlayer");
    QString fromCatalogue;
    for (const DesktopEntry &each : inGerman.all())
        if (each.id == "org.example.HalynPlayer")
            fromCatalogue = each.name;
    ASSERT_TRUE(german.has_value());
    EXPECT_EQ(german->name, "Beispiel");
    EXPECT_EQ(fromCatalogue, "Beispiel");
}

// What a menu would not list is in the catalogue but not shown; a deleted (Hidden) entry and one
// whose TryExec program is missing are not there at all, nor is the system entry a Hidden user
// entry deletes.
TEST_F(DesktopEntriesTest, ShownOnlyWhereTheEntrySaysAndDeletedEntriesGone)
{
    struct Case {
        const char *id;
        bool present;
        bool shown;
    };
    const Case cases[] = {
        {"halyn-nodisplay", true, false},      {"halyn-gnome-only", true, true},
        {"halyn-kde-only", true, false},       {"halyn-not-gnome", true, false},
        {"halyn-tryexec-present", true, true}, {"halyn-tryexec-missing", false, false},
        {"halyn-hidden", false, false},
    };
    for (const Case &c : cases) {
        const auto byId = entries.entry(c.id);
        const QList<DesktopEntry> listed = allWithId(c.id);
        EXPECT_EQ(byId.has_value(), c.present) << c.id;
        EXPECT_EQ(listed.size(), c.present ? 1 : 0) << c.id;
        if (byId) {
            EXPECT_EQ(byId->shown, c.shown) << c.id;
        }
        if (!listed.isEmpty()) {
            EXPECT_EQ(listed.first().shown, c.shown) << c.id;
        }
    }
}

TEST_F(DesktopEntriesTest, AUserEntryOverridesTheSystemOne)
{
    const auto entry = entries.entry("halyn-override");
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->name, "User Copy");
    EXPECT_EQ(entry->iconName, "user-icon");
    const QList<DesktopEntry> listed = allWithId("halyn-override");
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.first().name, "User Copy");
    EXPECT_EQ(allWithId("halyn-system-only").size(), 1) << "the system folder is read";
}

// An entry in a subfolder has the folder in its id; a window finds its entry by StartupWMClass.
TEST_F(DesktopEntriesTest, SubfolderIdsWindowClassProgramAndCategories)
{
    const auto editor = entries.entry("kde4-halyn-editor");
    ASSERT_TRUE(editor.has_value());
    EXPECT_EQ(editor->startupWMClass, "HalynEdit");
    EXPECT_EQ(editor->executable, "/bin/cat");
    EXPECT_EQ(editor->categories, (QStringList{"Development", "IDE"}));
    EXPECT_EQ(allWithId("kde4-halyn-editor").size(), 1);
    EXPECT_TRUE(allWithId("halyn-editor").isEmpty());
    const auto player = entries.entry("org.example.HalynPlayer");
    ASSERT_TRUE(player.has_value());
    EXPECT_TRUE(player->startupWMClass.isEmpty());
    EXPECT_TRUE(player->categories.isEmpty());

    WindowFacts window;
    window.instance = "editor-main";
    window.wmClass = "HalynEdit";
    EXPECT_EQ(ApplicationMatch::identify(window, entries.all()).id, "kde4-halyn-editor");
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
    EXPECT_EQ(allWithId("org.example.HalynPlayer").size(), 1);
    EXPECT_EQ(allWithId("halyn-nodisplay").size(), 1);
}

// The folder watcher tells of a new file; the catalogue reads again once the changes settle.
TEST_F(DesktopEntriesTest, AnAddedFileIsToldAndListed)
{
    EXPECT_TRUE(allWithId("halyn-added").isEmpty());
    int changes = 0;
    const auto watch = entries.watch([&changes] { ++changes; });
    write(userFolder() + "halyn-added.desktop", entry("Added Later"));
    // The file's creation and its write may be told apart, each burst read once it settles: a read
    // at the creation can still find it empty, the one after its write lists it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (scheduler.pendingCount() > 0)
                scheduler.advance(DesktopCatalogue::settle);
            return changes > 0 && !allWithId("halyn-added").isEmpty();
        },
        10000));
    const QList<DesktopEntry> listed = allWithId("halyn-added");
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.first().name, "Added Later");
}

TEST_F(DesktopEntriesTest, LaunchingAMissingEntryFails)
{
    CatalogueLauncher launcher(entries);
    QList<bool> answers;
    for (const char *id : {"no-such-entry", "../etc/passwd", "halyn-tryexec-missing"})
        launcher.launch(id, [&](bool launched) { answers << launched; });
    EXPECT_EQ(answers, (QList<bool>{false, false, false}));
}

// A FIFO at mimeapps.list made during a run (GIO reads that file again with a plain open() before
// its next launch once it changed): opening says the applications couldn't be read and never
// reaches GIO; once the FIFO is gone the catalogue reads again and opening works.
TEST_F(DesktopEntriesTest, AFifoAtTheDefaultsDuringARunIsRefusedAndItsRemovalMendsOpening)
{
    const QString list = qEnvironmentVariable("XDG_CONFIG_HOME") + "/mimeapps.list";
    const QString aside = list + ".aside";
    const QString song = qEnvironmentVariable("XDG_DATA_HOME") + "/song.halyn";
    write(song, "la");
    DesktopUrlOpener opener(QDBusConnection(QStringLiteral("halyn-no-bus")), entries);
    std::optional<OpenOutcome> outcome;
    const auto told = [&](OpenOutcome o) { outcome = o; };

    ASSERT_TRUE(QFile::rename(list, aside));
    ASSERT_EQ(::mkfifo(QFile::encodeName(list).constData(), 0600), 0);
    opener.openWith(song, "org.example.HalynPlayer", told);
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 10000));
    EXPECT_EQ(outcome, OpenOutcome::unreadApplications);

    ASSERT_TRUE(QFile::remove(list));
    ASSERT_TRUE(QFile::rename(aside, list));
    ASSERT_TRUE(QTest::qWaitFor([&] { return scheduler.pendingCount() > 0; }, 10000));
    scheduler.advance(DesktopCatalogue::settle);
    ASSERT_TRUE(read(entries));
    outcome.reset();
    opener.openWith(song, "org.example.HalynPlayer", told);
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 10000));
    EXPECT_EQ(outcome, OpenOutcome::opened);
}
