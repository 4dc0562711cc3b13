/*
 * Follows one folder and turns what DownloadScan finds there into the active download, a progress
 * notice and brief done notices. Folder events, overflows and poll ticks all lead to scan, which
 * hands copies of its inputs to the runner; scanned takes the result back and decides whether to
 * keep polling. One scan at a time belongs to the current run, and a generation number shuts out
 * results from earlier runs. start and stop bound a run, while watchFolder picks what to watch.
 */
#include "DownloadManager.h"

#include "BackgroundRunner.h"
#include "DownloadNotice.h"
#include "FolderWatcher.h"
#include "LiveActivityCoordinator.h"
#include "Log.h"
#include "Views.h"

#include <QDir>
#include <cmath>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

namespace {
const QString kProgressId = QStringLiteral("download");
const QString kDoneId = QStringLiteral("download.done");

LiveActivity progressNotice()
{
    LiveActivity a;
    a.id = kProgressId;
    a.priority = 55;
    a.wingWidth = 86;
    // Both views follow the monitor by type, so the notice is posted once per download.
    a.leading = {Views::url(QStringLiteral("downloads"), QStringLiteral("DownloadActivityLeading")), {}};
    a.trailing = {Views::url(QStringLiteral("downloads"), QStringLiteral("DownloadActivityTrailing")), {}};
    return a;
}

LiveActivity doneNotice(const QString &name)
{
    LiveActivity a;
    a.id = kDoneId;
    a.priority = 92;
    // Wide enough for the word and a name's start and end (a 78 wing held "Dow…pdf").
    a.wingWidth = DownloadManager::doneWingWidth;
    a.leading = {Views::url(QStringLiteral("downloads"), QStringLiteral("DownloadDoneLeading")), {}};
    a.trailing = {Views::url(QStringLiteral("downloads"), QStringLiteral("DownloadDoneTrailing")),
                  {{QStringLiteral("name"), name}}};
    return a;
}

using C = FolderWatcher::Change;
}

DownloadManager::DownloadManager(LiveActivityCoordinator *coordinator, FolderWatcher &folders,
                                 std::shared_ptr<BackgroundRunner> runner, Scheduler &scheduler, const QString &folder,
                                 QObject *parent)
    : QObject(parent),
      m_coordinator(coordinator),
      m_folders(folders),
      m_runner(std::move(runner)),
      m_scheduler(scheduler),
      m_folder(QDir::cleanPath(folder.isEmpty() ? standardFolder() : folder))
{
    // This relies on the cleaned path: with a trailing slash, absolutePath would return the folder
    // itself and fileName, used in folderChanged, would be empty.
    m_parent = QFileInfo(m_folder).absolutePath();
}

DownloadManager::~DownloadManager()
{
    // The watcher is held by reference and used here, so it must outlive this object.
    unwatchAll();
}

void DownloadManager::unwatchAll()
{
    if (m_watchingFolder)
        m_folders.unwatch(m_folder, this);
    if (m_watchingParent)
        m_folders.unwatch(m_parent, this);
    m_watchingFolder = m_watchingParent = false;
}

QString DownloadManager::standardFolder()
{
    const QString xdg = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (!xdg.isEmpty())
        return xdg;
    return QDir::home().filePath(QStringLiteral("Downloads"));
}

bool DownloadManager::hasKnownTotal() const
{
    return DownloadNotice::hasKnownTotal(m_active);
}

double DownloadManager::ringArc() const
{
    return DownloadNotice::ringArc(m_active);
}

QString DownloadManager::label() const
{
    return DownloadNotice::label(m_active);
}

double DownloadManager::spinnerAngle(double time) const
{
    // One turn takes 1.2 s: a time of 1.5 leaves 0.3, which is 90 degrees.
    return std::fmod(time, 1.2) / 1.2 * 360.0;
}

QString DownloadManager::doneText(const QString &name) const
{
    return DownloadNotice::doneText(name);
}

QString DownloadManager::doneWord(const QString &name) const
{
    return DownloadNotice::doneWord(name);
}

void DownloadManager::start()
{
    if (m_running)
        return;
    m_running = true;
    // A lambda can be disconnected only through its connection handle, so the handle is kept for
    // stop.
    m_changedWatch = connect(&m_folders, &FolderWatcher::changed, this,
                             [this](const FolderWatcher::Event &e) { folderChanged(e.folder, e.name); });
    m_goneWatch = connect(&m_folders, &FolderWatcher::folderGone, this, &DownloadManager::folderGone);
    connect(&m_folders, &FolderWatcher::overflowed, this, &DownloadManager::scan, Qt::UniqueConnection);
    // Watching begins before the first scan, so a file that arrives between the two still raises
    // an event.
    watchFolder();
    Q_EMIT isRunningChanged();
    scan();
}

void DownloadManager::stop()
{
    // A scan under way belongs to this run: its answer is dropped when it comes.
    ++m_generation;
    // The dropped answer will not clear this flag, and if it stayed set the next run could never
    // begin a scan.
    m_scanning = false;
    m_rescan = false;
    const bool wasRunning = m_running;
    m_running = false;
    disconnect(m_changedWatch);
    disconnect(m_goneWatch);
    disconnect(&m_folders, &FolderWatcher::overflowed, this, &DownloadManager::scan);
    unwatchAll();
    m_fallback = false;
    m_poll.cancel();
    if (m_coordinator) {
        m_coordinator->remove(kProgressId);
        m_coordinator->remove(kDoneId);
    }
    m_noticePosted = false;
    m_tracked.clear();
    if (m_active) {
        m_active.reset();
        Q_EMIT activeChanged();
    }
    if (wasRunning)
        Q_EMIT isRunningChanged();
}

// The folder's own entries are watched; while it is missing, the folder above is watched for
// it to appear, so a missing folder costs no timer. Only when neither can be watched does a
// 2 s poll stand in.
void DownloadManager::watchFolder()
{
    if (m_folders.watch(m_folder, C::created | C::written | C::removed, this)) {
        m_watchingFolder = true;
        m_toldMissing = false;
        // The parent's watch is given up only once the folder's own is in place.
        if (m_watchingParent)
            m_folders.unwatch(m_parent, this);
        m_watchingParent = false;
        if (m_fallback) {
            m_fallback = false;
            m_poll.cancel();
        }
        return;
    }
    m_watchingFolder = false;
    // The exchange logs a missing folder once per absence; a successful watch resets the flag.
    if (!std::exchange(m_toldMissing, true))
        Log::write(QStringLiteral("no Downloads folder at %1; finished downloads show once it exists").arg(m_folder));
    // A root folder is its own parent, so there is nothing above it to watch.
    if (m_parent != m_folder && m_folders.watch(m_parent, C::created | C::written, this)) {
        m_watchingParent = true;
        return;
    }
    m_fallback = true;
    startPolling(fallbackInterval);
}

void DownloadManager::folderChanged(const QString &folder, const QString &name)
{
    if (!m_running)
        return;
    if (folder == m_folder) {
        // Events of the parent concern its other entries too; only one bearing the folder's own
        // name leads to a new attempt at watching it.
        scan();
    } else if (folder == m_parent && m_watchingParent && name == QFileInfo(m_folder).fileName()) {
        watchFolder();
        scan();
    }
}

void DownloadManager::folderGone(const QString &folder)
{
    if (!m_running)
        return;
    // The watch went with the folder, so only the flag is cleared; watchFolder then tries the
    // folder again and falls back to its parent.
    if (folder == m_folder && m_watchingFolder)
        m_watchingFolder = false;
    else if (folder == m_parent && m_watchingParent)
        m_watchingParent = false;
    else
        return;
    watchFolder();
    scan();
}

void DownloadManager::scan()
{
    if (!m_running)
        return;
    if (m_scanning) {
        // However many changes come in during a scan, they add up to one further scan.
        m_rescan = true;
        return;
    }
    m_scanning = true;
    QPointer<DownloadManager> self(this);
    // The work gets copies of the folder and the tracked state and does not touch this object.
    // Only the returned part does, after checking that the object still exists and that stop has
    // not moved the generation on.
    m_runner->run(
        [self, generation = m_generation, folder = m_folder, tracked = m_tracked]() -> BackgroundRunner::MainPart {
            DownloadScan::Result result = DownloadScan::scan(folder, tracked);
            return [self, generation, result = std::move(result)] {
                if (self && generation == self->m_generation)
                    self->scanned(result);
            };
        });
}

void DownloadManager::scanned(const DownloadScan::Result &result)
{
    m_scanning = false;
    if (m_coordinator)
        for (const QString &name : result.finished)
            m_coordinator->flash(doneNotice(name), doneShownFor);
    // This has to be in place before the rescan below, because scan copies it as the starting
    // point of the next pass.
    m_tracked = result.tracked;
    apply(result.active);
    if (m_fallback)
        startPolling(fallbackInterval);
    else if (result.anyPartial)
        startPolling(pollInterval);
    else
        m_poll.cancel();
    if (m_rescan) {
        m_rescan = false;
        scan();
    }
}

void DownloadManager::apply(const std::optional<Download> &download)
{
    if (download != m_active) {
        // The download is set and announced before the notice is posted, so its views find the
        // data ready.
        m_active = download;
        Q_EMIT activeChanged();
    }
    if (!m_coordinator)
        return;
    // The flag limits posting to the change from no download to one; if another download takes
    // over directly, the same notice stays.
    if (download && !m_noticePosted) {
        m_coordinator->upsert(progressNotice());
        m_noticePosted = true;
    } else if (!download && m_noticePosted) {
        m_coordinator->remove(kProgressId);
        m_noticePosted = false;
    }
}

// A running poll is kept whatever the interval, so the fallback's 2 s poll is never replaced.
void DownloadManager::startPolling(double interval)
{
    if (m_poll.isActive())
        return;
    m_poll = m_scheduler.every(interval, [this] { scan(); });
}
