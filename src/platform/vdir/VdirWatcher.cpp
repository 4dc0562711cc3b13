#include "VdirWatcher.h"

#include <QDir>

namespace {
constexpr FolderWatcher::Changes kinds =
    FolderWatcher::Change::created | FolderWatcher::Change::written | FolderWatcher::Change::removed;
}

VdirWatcher::VdirWatcher(QString root, FolderWatcher &folders, Scheduler &scheduler, QObject *parent)
    : QObject(parent), m_root(std::move(root)), m_watcher(folders), m_scheduler(scheduler)
{
    connect(&m_watcher, &FolderWatcher::changed, this, &VdirWatcher::folderChanged);
    connect(&m_watcher, &FolderWatcher::folderGone, this, &VdirWatcher::folderGone);
    connect(&m_watcher, &FolderWatcher::overflowed, this, [this] {
        if (!m_watching)
            return;
        watchCollections();
        schedule();
    });
}

VdirWatcher::~VdirWatcher()
{
    stop();
}

bool VdirWatcher::start()
{
    if (m_watching)
        return true;
    if (!m_watcher.watch(m_root, kinds, this))
        return false;
    m_watching = true;
    m_folders.insert(m_root);
    watchCollections();
    return true;
}

void VdirWatcher::stop()
{
    m_pending.cancel();
    for (const QString &folder : std::as_const(m_folders))
        m_watcher.unwatch(folder, this);
    m_folders.clear();
    m_watching = false;
}

void VdirWatcher::watch(const QString &path)
{
    if (m_watcher.watch(path, kinds, this))
        m_folders.insert(path);
}

void VdirWatcher::watchCollections()
{
    const QStringList names = QDir(m_root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : names)
        watch(m_root + QLatin1Char('/') + name);
}

void VdirWatcher::folderChanged(const FolderWatcher::Event &event)
{
    if (!m_watching || !m_folders.contains(event.folder))
        return;
    if (event.folder == m_root && event.isFolder && (event.what & FolderWatcher::Change::created))
        watch(m_root + QLatin1Char('/') + event.name);
    schedule();
}

void VdirWatcher::folderGone(const QString &folder)
{
    if (!m_folders.remove(folder))
        return;
    if (folder == m_root)
        stop(); // the next start watches whatever is there then
    else
        schedule();
}

void VdirWatcher::schedule()
{
    if (m_pending.isActive())
        return;
    m_pending = m_scheduler.after(coalesceDelay, [this] { Q_EMIT changed(); });
}
