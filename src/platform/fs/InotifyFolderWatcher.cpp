#include "InotifyFolderWatcher.h"

#include <QFile>
#include <QSocketNotifier>
#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace {
uint32_t maskFor(FolderWatcher::Changes kinds)
{
    uint32_t mask = IN_ONLYDIR | IN_DELETE_SELF | IN_MOVE_SELF;
    if (kinds & FolderWatcher::Change::created)
        mask |= IN_CREATE | IN_MOVED_TO;
    if (kinds & FolderWatcher::Change::written)
        mask |= IN_CLOSE_WRITE | IN_MOVED_TO;
    if (kinds & FolderWatcher::Change::removed)
        mask |= IN_DELETE | IN_MOVED_FROM;
    if (kinds & FolderWatcher::Change::modified)
        mask |= IN_MODIFY;
    return mask;
}

FolderWatcher::Changes changesOf(uint32_t mask)
{
    FolderWatcher::Changes what;
    if (mask & (IN_CREATE | IN_MOVED_TO))
        what |= FolderWatcher::Change::created;
    if (mask & (IN_CLOSE_WRITE | IN_MOVED_TO))
        what |= FolderWatcher::Change::written;
    if (mask & (IN_DELETE | IN_MOVED_FROM))
        what |= FolderWatcher::Change::removed;
    if (mask & IN_MODIFY)
        what |= FolderWatcher::Change::modified;
    return what;
}
}

InotifyFolderWatcher::InotifyFolderWatcher(QObject *parent) : FolderWatcher(parent)
{
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0)
        return;
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &InotifyFolderWatcher::readEvents);
}

InotifyFolderWatcher::~InotifyFolderWatcher()
{
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

bool InotifyFolderWatcher::watch(const QString &folder, Changes kinds)
{
    if (m_fd < 0 || folder.isEmpty())
        return false;
    const int descriptor = ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), maskFor(kinds));
    if (descriptor < 0)
        return false;
    // The kernel hands back the same descriptor for a folder watched again (also by another
    // path to it): the latest path and kinds hold.
    m_watches.insert(descriptor, {folder, kinds});
    return true;
}

void InotifyFolderWatcher::unwatch(const QString &folder)
{
    for (auto it = m_watches.begin(); it != m_watches.end(); ++it) {
        if (it->folder == folder) {
            ::inotify_rm_watch(m_fd, it.key());
            m_watches.erase(it);
            return;
        }
    }
}

bool InotifyFolderWatcher::isWatching(const QString &folder) const
{
    for (const Watch &w : m_watches)
        if (w.folder == folder)
            return true;
    return false;
}

void InotifyFolderWatcher::forget(int descriptor)
{
    const auto it = m_watches.find(descriptor);
    if (it == m_watches.end())
        return;
    const QString folder = it->folder;
    m_watches.erase(it);
    Q_EMIT folderGone(folder);
}

void InotifyFolderWatcher::readEvents()
{
    alignas(struct inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        if (length <= 0)
            return; // EAGAIN: all read
        for (ssize_t offset = 0; offset < length;) {
            const auto *event = reinterpret_cast<const struct inotify_event *>(buffer + offset);
            offset += ssize_t(sizeof(struct inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                Q_EMIT overflowed();
                continue;
            }
            if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF)) {
                // The kernel drops a deleted folder's watch itself; a moved one is dropped here.
                if (event->mask & IN_MOVE_SELF)
                    ::inotify_rm_watch(m_fd, event->wd);
                forget(event->wd);
                continue;
            }
            if (event->mask & IN_IGNORED) {
                forget(event->wd);
                continue;
            }
            const auto watch = m_watches.constFind(event->wd);
            if (watch == m_watches.constEnd() || event->len == 0)
                continue;
            const Changes what = changesOf(event->mask) & watch->kinds;
            if (!what)
                continue;
            // A handler may unwatch or watch again: copy what the event needs first.
            Event e{watch->folder, QFile::decodeName(event->name), what, (event->mask & IN_ISDIR) != 0};
            Q_EMIT changed(e);
        }
    }
}
