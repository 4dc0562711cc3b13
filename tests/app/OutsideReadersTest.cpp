// Every reader of a path another program (or the user) controls, with what must never stop or
// swamp it put in the file's place: a FIFO nobody writes (a plain open waits for a writer for
// good), a link to /dev/zero (endless bytes), a loop of links and a huge sparse file. Each reader
// must come back at once with its "unreadable" answer.
#include "AgentEvents.h"
#include "AgentSessionScanner.h"
#include "AgentSettingsFile.h"
#include "AppIconProvider.h"
#include "Backlight.h"
#include "CoverArt.h"
#include "DesktopEntries.h"
#include "IconTheme.h"
#include "MimeTypes.h"
#include "ProcSystemCounters.h"
#include "design/RoundedImageItem.h"
#include "SettingsStore.h"
#include "ShelfActions.h"
#include "ShelfManager.h"
#include "ShelfThumbnailer.h"
#include "TerminalWindows.h"
#include "UserDefaults.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <ctime>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ctime>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace {
enum class Obstacle { fifo, device, linkLoop, huge };

const char *nameOf(Obstacle o)
{
    switch (o) {
    case Obstacle::fifo:
        return "a FIFO";
    case Obstacle::device:
        return "a link to /dev/zero";
    case Obstacle::linkLoop:
        return "a loop of links";
    case Obstacle::huge:
        return "a huge file";
    }
    return "";
}

// Puts the obstacle at `path` (its folder made first).
void place(Obstacle o, const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray p = QFile::encodeName(path);
    switch (o) {
    case Obstacle::fifo:
        ASSERT_EQ(::mkfifo(p.constData(), 0600), 0);
        break;
    case Obstacle::device:
        ASSERT_EQ(::symlink("/dev/zero", p.constData()), 0);
        break;
    case Obstacle::linkLoop:
        ASSERT_EQ(::symlink(QFile::encodeName(path + ".loop").constData(), p.constData()), 0);
        ASSERT_EQ(::symlink(p.constData(), QFile::encodeName(path + ".loop").constData()), 0);
        break;
    case Obstacle::huge: {
        // Sparse: 4 GiB of zeros that take no room.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(4) << 30));
        break;
    }
    }
}

void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

struct Reader {
    const char *name;
    // The path the obstacle takes, under the test's folder.
    QString at;
    // Any other files the reader needs, written before the obstacle is placed.
    std::function<void(const QString &folder)> prepare;
    // True when the reader gave its "unreadable" answer.
    std::function<bool(const QString &folder)> unreadable;
};

// A hicolor theme under the test's folder with the folders icons of 48 pixels go to.
void hicolorIndex(const QString &folder)
{
    write(folder + "/icons/hicolor/index.theme", "[Icon Theme]\nDirectories=48x48/apps,48x48/mimetypes\n"
                                                 "[48x48/apps]\nSize=48\n[48x48/mimetypes]\nSize=48\n");
}

std::chrono::nanoseconds threadCpuTime()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Runs `read` on a thread of its own and waits a while: a reader stuck in open(2) on a FIFO
// can be neither joined nor cancelled, so a reader that does not come back ends the program.
bool promptly(const std::string &what, const std::function<bool()> &read)
{
    auto done = std::async(std::launch::async, read);
    if (done.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        std::fprintf(stderr, "FAILED: %s did not come back within 10 s\n", what.c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    return done.get();
}

// The desktop catalogue's read over the test's folders (GIO itself reads the process's, fixed at
// its first use): the file in the way is named and GIO is not asked; a loop of links, which
// nothing opens (GIO neither), is passed over.
bool applicationsRefuse(const QString &folder, const QString &path)
{
    const GioDesktopDatabase::Folders folders{folder + "/data", {}, folder + "/config", {}};
    const QString refused = GioDesktopDatabase(folders).read().unreadable;
    return refused == folder + path || (refused.isEmpty() && !QFileInfo::exists(folder + path));
}

// The MIME data Qt's MIME database would open under the test's data folder (a loop of links may
// be named by either of its links).
bool fileTypesRefuse(const QString &folder, const QString &path)
{
    return MimeTypes::obstacle({folder + "/data"}).startsWith(folder + path);
}

// Qt's MIME database reads the XDG data folders of the moment, every few seconds at most.
class DataFolders {
public:
    explicit DataFolders(const QString &folder) : m_home(qgetenv("XDG_DATA_HOME")), m_dirs(qgetenv("XDG_DATA_DIRS"))
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(folder));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(folder));
    }
    ~DataFolders()
    {
        qputenv("XDG_DATA_HOME", m_home);
        qputenv("XDG_DATA_DIRS", m_dirs);
    }

private:
    QByteArray m_home;
    QByteArray m_dirs;
};
}

TEST(OutsideReaders, NoFifoDeviceLinkLoopOrHugeFileStopsOrSwampsAReader)
{
    const QList<Reader> readers = {
        // First: Qt looks at its MIME folders again only a few seconds after it last did, and a
        // look-up that opened the FIFO would never come back.
        {"a shelf file's type (the user's MIME data)", "data/mime/mime.cache",
         [](const QString &folder) { write(folder + "/pictures/photo.png", "\x89PNG\r\n\x1a\n"); },
         [](const QString &folder) {
             const DataFolders data(folder + "/data");
             return !ShelfActions::isImage(folder + "/pictures/photo.png");
         }},
        {"the list of MIME types",
         "data/mime/types",
         {},
         [](const QString &folder) { return fileTypesRefuse(folder, "/data/mime/types"); }},
        {"a MIME package",
         "data/mime/packages/extra.xml",
         {},
         [](const QString &folder) { return fileTypesRefuse(folder, "/data/mime/packages/extra.xml"); }},
        {"a type's own file in the user's MIME folder",
         "data/mime/image/png.xml",
         {},
         [](const QString &folder) { return fileTypesRefuse(folder, "/data/mime/image/png.xml"); }},
        {"launch at login (Settings)",
         "autostart/halyn.desktop",
         {},
         [](const QString &folder) {
             UserDefaults defaults(folder + "/defaults.json");
             return !::SettingsStore(defaults, folder + "/autostart/halyn.desktop").launchAtLoginEnabled();
         }},
        // GIO opens these with a plain open() holding its lock: the catalogue opens them first.
        {"an installed application's entry",
         "data/applications/x.desktop",
         {},
         [](const QString &folder) { return applicationsRefuse(folder, "/data/applications/x.desktop"); }},
        {"the default applications (mimeapps.list)",
         "config/mimeapps.list",
         {},
         [](const QString &folder) { return applicationsRefuse(folder, "/config/mimeapps.list"); }},
        {"a link file on the shelf",
         "drops/Example.desktop",
         {},
         [](const QString &folder) { return ShelfManager::linkInFile(folder + "/drops/Example.desktop").isEmpty(); }},
        {"an agent's transcript",
         "projects/p/session.jsonl",
         {},
         [](const QString &folder) {
             AgentSessionScanner::ParseState state;
             AgentSessionScanner::readNewLines(folder + "/projects/p/session.jsonl", state);
             const AgentSessionScanner::ParseState fresh;
             return state.repo == fresh.repo && state.action == fresh.action && state.maxInput == 0;
         }},
        {"the agent's settings",
         "claude/settings.json",
         {},
         [](const QString &folder) {
             AgentSettingsFile settings(folder + "/claude/settings.json", folder + "/backup", folder + "/mark");
             return settings.load() == AgentSettingsFile::State::unusable;
         }},
        {"the agents' events file",
         "events.jsonl",
         {},
         [](const QString &folder) {
             return AgentEvents::latest(folder + "/events.jsonl", QDateTime::fromSecsSinceEpoch(0)).isEmpty();
         }},
        {"a process's stat in /proc",
         "proc/42/stat",
         {},
         [](const QString &folder) { return !ProcProcessTree(folder + "/proc").parentOf(42).has_value(); }},
        {"the processor's counters in /proc",
         "counters/proc/stat",
         {},
         [](const QString &folder) {
             return !ProcSystemCounters({folder + "/counters/proc", folder + "/counters/sys", folder}).cpu();
         }},
        {"a backlight's brightness in /sys", "backlight/panel/brightness",
         [](const QString &folder) {
             write(folder + "/backlight/panel/type", "raw\n");
             write(folder + "/backlight/panel/max_brightness", "100\n");
         },
         [](const QString &folder) {
             Backlight light(folder + "/backlight");
             return !light.find() || !light.read();
         }},
        {"a backlight's largest brightness in /sys", "backlight/panel/max_brightness",
         [](const QString &folder) {
             write(folder + "/backlight/panel/type", "raw\n");
             write(folder + "/backlight/panel/brightness", "50\n");
         },
         [](const QString &folder) { return !Backlight(folder + "/backlight").find(); }},
        {"an application's icon file",
         "icons/app.png",
         {},
         [](const QString &folder) {
             return AppIconProvider::load(folder + "/icons/app.png", QSize(32, 32), "hicolor").isNull();
         }},
        {"an application's icon in the icon theme", "icons/hicolor/48x48/apps/app.png", hicolorIndex,
         [](const QString &folder) {
             const IconThemes themes({{folder + "/icons"}, {}});
             return AppIconProvider::load("app", QSize(48, 48), "hicolor", themes).isNull();
         }},
        {"an icon theme's index", "icons/mine/index.theme",
         [](const QString &folder) { write(folder + "/icons/mine/48x48/apps/app.png", "icon"); },
         [](const QString &folder) {
             return IconThemes({{folder + "/icons"}, {}}).find("mine", "app", 48).isEmpty();
         }},
        {"a file type's icon on the shelf", "icons/hicolor/48x48/mimetypes/text-plain.png",
         [](const QString &folder) {
             hicolorIndex(folder);
             write(folder + "/pictures/notes.txt", "words");
         },
         [](const QString &folder) {
             const IconThemes themes({{folder + "/icons"}, {}});
             return ShelfThumbnailer::icon(themes, "hicolor", folder + "/pictures/notes.txt", QSize(48, 48)).isNull();
         }},
        {"a rounded picture's file",
         "pictures/rounded.png",
         {},
         [](const QString &folder) {
             return RoundedImageItem::readPicture(folder + "/pictures/rounded.png").isNull();
         }},
        {"a player's cover art file",
         "covers/cover.png",
         {},
         [](const QString &folder) { return CoverArt::fromFile(folder + "/covers/cover.png").isNull(); }},
        {"a picture's thumbnail on the shelf",
         "pictures/photo.png",
         {},
         [](const QString &folder) {
             return ShelfThumbnailer::decoded(folder + "/pictures/photo.png", QSize(64, 64)).isNull();
         }},
        {"a thumbnail in the shared cache", "thumbnails/normal/",
         [](const QString &folder) { write(folder + "/pictures/photo.png", "not a picture"); },
         [](const QString &folder) {
             return ShelfThumbnailer::cached(folder + "/thumbnails", folder + "/pictures/photo.png", QSize(64, 64))
                 .isNull();
         }},
        {"a picture converted on the shelf",
         "pictures/scan.png",
         {},
         [](const QString &folder) {
             return !ShelfActions::convert(folder + "/pictures/scan.png", ShelfActions::ImageFormat::jpeg);
         }},
    };
    // The FIFO first: the old way of reading stops there for good.
    for (const Obstacle obstacle : {Obstacle::fifo, Obstacle::device, Obstacle::linkLoop, Obstacle::huge}) {
        for (const Reader &reader : readers) {
            const std::string what = std::string(reader.name) + " with " + nameOf(obstacle) + " in its place";
            SCOPED_TRACE(what);
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            if (reader.prepare)
                reader.prepare(dir.path());
            QString at = dir.filePath(reader.at);
            if (at.endsWith(u'/')) {
                // The cache's name for the picture: the MD5 of its file URL.
                at += QString::fromLatin1(
                          QCryptographicHash::hash(QUrl::fromLocalFile(dir.filePath("pictures/photo.png")).toEncoded(),
                                                   QCryptographicHash::Md5)
                              .toHex())
                      + ".png";
            }
            place(obstacle, at);
            if (HasFatalFailure())
                return;
            // The reading thread's own CPU time, not the wall clock: on a loaded machine a capped
            // read can wait seconds for a core, while reading a huge file through costs seconds
            // of work wherever it runs.
            std::chrono::nanoseconds took{};
            EXPECT_TRUE(promptly(what, [&] {
                const auto started = threadCpuTime();
                const bool result = reader.unreadable(dir.path());
                took = threadCpuTime() - started;
                return result;
            }));
            EXPECT_LT(took, std::chrono::seconds(2)) << "read on and on";
        }
    }
}
