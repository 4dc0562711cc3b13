/*
 * Finds screenshots in the Pictures folder and its Screenshots subfolder, first through one
 * listing and then through folder events. The listing goes out as gathered, and later files go out
 * one by one as found, after gathered. If the watcher loses events, rescan() lists again and
 * reports what is not yet in m_known. While Pictures does not exist, the nearest existing parent
 * is watched instead, and m_awaitingIn names it; an empty m_awaitingIn means no parent is being
 * awaited. Listings run on a pool, and their results come back to this object, which alone touches
 * the state.
 */
#include "FolderScreenshotSource.h"

#include "Log.h"
#include "PoolWork.h"
#include "ScreenshotNames.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// Creation is needed to notice new folders; a file is reported only on a written event.
constexpr FolderWatcher::Changes kKinds = FolderWatcher::Change::created | FolderWatcher::Change::written;

ScreenshotSource::File describe(const QString &path)
{
    const QDateTime born = QFileInfo(path).birthTime();
    // Not every file system records a birth time; an invalid one is passed on as an empty date.
    return {path, born.isValid() ? born.toUTC() : QDateTime()};
}
}

FolderScreenshotSource::FolderScreenshotSource(FolderWatcher &watcher, QString picturesFolder, QObject *parent)
    : ScreenshotSource(parent), m_watcher(watcher), m_pictures(QDir::cleanPath(picturesFolder))
{}

QString FolderScreenshotSource::standardPicturesFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

QString FolderScreenshotSource::screenshotsFolder() const
{
    return QDir(m_pictures).filePath(QStringLiteral("Screenshots"));
}

void FolderScreenshotSource::start()
{
    // A second start would connect the signals twice and report each file twice.
    if (m_started)
        return;
    m_started = true;
    connect(&m_watcher, &FolderWatcher::changed, this, &FolderScreenshotSource::changed);
    connect(&m_watcher, &FolderWatcher::overflowed, this, &FolderScreenshotSource::rescan);
    connect(&m_watcher, &FolderWatcher::folderGone, this, &FolderScreenshotSource::folderGone);
    // Watching begins before the listing, so a file written while the listing runs still raises an
    // event.
    watchPictures();
    // Those already there, listed off the main thread.
    PoolWork::run(
        this,
        [folders = QStringList{m_pictures, screenshotsFolder()}] {
            QList<File> files;
            for (const QString &folder : folders)
                for (const QString &name : QDir(folder).entryList(QDir::Files))
                    if (ScreenshotNames::matches(name))
                        files.append({QDir(folder).filePath(name), {}});
            return files;
        },
        [this](const QList<File> &files) {
            // The order matters: gathered goes out first, then the files held back in m_early, and
            // last a rescan that was asked for too soon. rescan() would only postpone itself again
            // if m_gathered were not set by now.
            m_gathered = true;
            for (const File &file : files)
                m_known.insert(file.path);
            Q_EMIT gathered(files);
            for (const File &file : std::exchange(m_early, {}))
                report(file);
            if (std::exchange(m_rescanAgain, false))
                rescan();
        });
}

// Events were lost: whatever appeared meanwhile is only on disk now. One listing at a time;
// overflows during it ask for one more.
void FolderScreenshotSource::rescan()
{
    if (!m_gathered || m_rescanning) {
        // A flag and not a count: three overflows during one listing lead to a single further
        // listing.
        m_rescanAgain = true;
        return;
    }
    m_rescanning = true;
    // The Screenshots folder may have been made among the lost events.
    if (!m_watcher.isWatching(screenshotsFolder(), this))
        m_watcher.watch(screenshotsFolder(), kKinds, this);
    PoolWork::run(
        this,
        [folders = QStringList{m_pictures, screenshotsFolder()}, known = m_known] {
            QList<File> files;
            for (const QString &folder : folders)
                for (const QString &name : QDir(folder).entryList(QDir::Files, QDir::Name))
                    if (ScreenshotNames::matches(name) && !known.contains(QDir(folder).filePath(name)))
                        files.append(describe(QDir(folder).filePath(name)));
            return files;
        },
        [this](const QList<File> &files) {
            // Cleared before the repeat below, or rescan() would take this listing for one still
            // running and only set the flag again.
            m_rescanning = false;
            for (const File &file : files)
                report(file);
            if (std::exchange(m_rescanAgain, false))
                rescan();
        });
}

void FolderScreenshotSource::watchPictures()
{
    // A parent no longer awaited is let go: only this source's interest in it ends (the
    // downloads monitor may await its folder in the same home).
    const QString awaited = m_awaitingIn;
    // Called once the new watch is in place. An empty argument drops whatever was awaited, while
    // passing the same parent again keeps its watch.
    const auto letGoOf = [&](const QString &parent) {
        if (!awaited.isEmpty() && awaited != parent)
            m_watcher.unwatch(awaited, this);
    };
    if (m_watcher.watch(m_pictures, kKinds, this)) {
        m_awaitingIn.clear();
        letGoOf({});
        m_toldMissing = false;
        m_watcher.watch(screenshotsFolder(), kKinds, this);
        return;
    }
    // Each level made brings the watch one step closer.
    QString parent = QFileInfo(m_pictures).absolutePath();
    // Climbs until a folder can be watched. For /home/u/Media/Pictures with only /home/u present,
    // /home/u/Media fails and /home/u is taken. The root is its own parent, which ends the climb
    // with nothing awaited.
    while (!m_watcher.watch(parent, kKinds, this)) {
        const QString above = QFileInfo(parent).absolutePath();
        if (above == parent) {
            parent.clear();
            break;
        }
        parent = above;
    }
    m_awaitingIn = parent;
    letGoOf(parent);
    // Logged once per absence: the flag is reset only when Pictures is watched again, so climbing
    // through several levels does not repeat the message.
    if (!std::exchange(m_toldMissing, true))
        Log::write(
            QStringLiteral("no Pictures folder at %1; screenshots reach the shelf once it exists").arg(m_pictures));
}

void FolderScreenshotSource::folderGone(const QString &folder)
{
    if (folder == m_pictures || folder == m_awaitingIn) {
        // Forgotten first, so that watchPictures() does not try to unwatch a folder that is
        // already gone.
        if (folder == m_awaitingIn)
            m_awaitingIn.clear();
        watchPictures();
    }
}

void FolderScreenshotSource::report(const File &file)
{
    m_known.insert(file.path);
    Q_EMIT found(file);
}

void FolderScreenshotSource::changed(const FolderWatcher::Event &event)
{
    if (!m_awaitingIn.isEmpty() && event.folder == m_awaitingIn) {
        // A step towards the Pictures folder appeared; once it is watched, what came with it
        // (a folder moved in whole) is listed.
        const QString made = QDir(m_awaitingIn).filePath(event.name);
        // The added slash keeps the match to whole folder names: while /home/u/Media/Pictures is
        // awaited in /home/u, a new "Media" counts and a new "Med" does not.
        if (event.isFolder && (m_pictures == made || m_pictures.startsWith(made + u'/'))) {
            watchPictures();
            if (m_awaitingIn.isEmpty())
                rescan();
        }
        return;
    }
    if (event.folder != m_pictures && event.folder != screenshotsFolder())
        return;
    if (event.isFolder) {
        // The Screenshots folder made after start.
        if (event.folder == m_pictures && event.name == u"Screenshots")
            m_watcher.watch(screenshotsFolder(), kKinds, this);
        return;
    }
    // A created event alone is passed over, as the file's content may still be on its way.
    if (!(event.what & FolderWatcher::Change::written) || !ScreenshotNames::matches(event.name))
        return;
    const File file = describe(QDir(event.folder).filePath(event.name));
    // Files that turn up before the first listing is back wait in m_early, so that gathered is
    // heard before any found.
    if (m_gathered)
        report(file);
    else
        m_early.append(file);
}
