#include "VdirWatcher.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSocketNotifier>

#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace {
constexpr uint32_t folderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE
    | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
}

VdirWatcher::VdirWatcher(QString root, Scheduler &scheduler, QObject *parent)
    : QObject(parent), m_root(std::move(root)), m_scheduler(scheduler)
{
}

VdirWatcher::~VdirWatcher()
{
    stop();
}

bool VdirWatcher::start()
{
    if (m_fd >= 0)
        return true;
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0)
        return false;
    watch(m_root, true);
    if (m_rootWatch < 0) {
        stop();
        return false;
    }
    rescanFolders();
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &VdirWatcher::readEvents);
    return true;
}

void VdirWatcher::stop()
{
    m_notifier.reset();
    m_pending.cancel();
    if (m_fd >= 0)
        ::close(m_fd); // drops every watch
    m_fd = -1;
    m_rootWatch = -1;
    m_paths.clear();
}

void VdirWatcher::watch(const QString &path, bool isRoot)
{
    const int wd = inotify_add_watch(m_fd, QFile::encodeName(path).constData(), folderEvents);
    if (wd < 0)
        return;
    m_paths.insert(wd, path);
    if (isRoot)
        m_rootWatch = wd;
}

void VdirWatcher::rescanFolders()
{
    // inotify_add_watch on a watched inode returns the same descriptor, so watching again is
    // harmless; folders that went away lose their watches by IN_IGNORED.
    const QStringList names = QDir(m_root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : names)
        watch(m_root + QLatin1Char('/') + name, false);
}

void VdirWatcher::readEvents()
{
    alignas(struct inotify_event) char buffer[8192];
    bool foldersMoved = false;
    bool any = false;
    for (;;) {
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        if (length <= 0)
            break;
        for (ssize_t offset = 0; offset < length;) {
            const auto *event = reinterpret_cast<const struct inotify_event *>(buffer + offset);
            offset += ssize_t(sizeof(struct inotify_event) + event->len);
            any = true;
            if (event->mask & IN_IGNORED) {
                m_paths.remove(event->wd);
                if (event->wd == m_rootWatch)
                    m_rootWatch = -1;
                continue;
            }
            if (event->wd == m_rootWatch && (event->mask & (IN_CREATE | IN_MOVED_TO)))
                foldersMoved = true;
            if (event->mask & IN_Q_OVERFLOW)
                foldersMoved = true;
        }
    }
    if (foldersMoved)
        rescanFolders();
    if (m_rootWatch < 0 && m_fd >= 0) {
        // The root itself went away or was replaced: watch whatever is there now.
        watch(m_root, true);
        if (m_rootWatch >= 0)
            rescanFolders();
    }
    if (any)
        schedule();
}

void VdirWatcher::schedule()
{
    if (m_pending.isActive())
        return;
    m_pending = m_scheduler.after(coalesceDelay, [this] { Q_EMIT changed(); });
}
