/*
 * Turns the kernel's inotify events into `changed`, `folderGone` and `overflowed` for many users
 * sharing one descriptor. The kernel gives one watch per folder, however many names lead to it, so
 * m_watches keeps, under each watch descriptor, the users and the names and kinds each asked for.
 * Calls to watch and unwatch edit that table and fit the kernel's mask to it through narrow, while
 * readEvents looks events up in it and filters them per name. A watch ends when its last user lets
 * go (release) or when the folder goes (forget), and only the latter is announced.
 */
#include "InotifyFolderWatcher.h"

#include <QFile>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace {
uint32_t maskFor(FolderWatcher::Changes kinds)
{
    // These three bits are set whatever was asked: IN_ONLYDIR makes the kernel refuse anything but
    // a folder, and the two self events are what folderGone is raised from.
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

// The reverse of maskFor, except that IN_MOVED_TO gives both created and written even if only one
// was asked for; readEvents drops the surplus.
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
    // Reading must not block, since readEvents reads on until the kernel has nothing left. If this
    // fails, m_fd stays negative and every watch() returns false.
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0)
        return;
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &InotifyFolderWatcher::readEvents);
}

InotifyFolderWatcher::~InotifyFolderWatcher()
{
    // The notifier must go before its descriptor is closed; left to the QObject parent, it would
    // be deleted only afterwards.
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

bool InotifyFolderWatcher::watch(const QString &folder, Changes kinds, QObject *user)
{
    if (m_fd < 0 || folder.isEmpty() || !user)
        return false;
    // IN_MASK_ADD: what other users of the folder asked for stays asked.
    const int descriptor =
        ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), maskFor(kinds) | IN_MASK_ADD);
    if (descriptor < 0)
        return false;
    // The name may lead elsewhere now (a link replaced): this user's interest in what it led to
    // before ends, under this name only.
    const int before = descriptorOf(folder, user);
    // Say "cur" was a link to a folder with descriptor 1 and now leads to descriptor 2: the
    // interest under "cur" moves from 1 to 2. This comes before the reference below is taken,
    // because release may erase from m_watches.
    if (before >= 0 && before != descriptor)
        release(before, user, folder);
    Watch &watch = m_watches[descriptor];
    // `asked` mirrors the kernel's mask, which IN_MASK_ADD has just widened by the same kinds.
    watch.asked |= kinds;
    QList<Interest> &names = watch.users[user];
    const auto same =
        std::find_if(names.begin(), names.end(), [&](const Interest &interest) { return interest.folder == folder; });
    if (same == names.end())
        names.append({folder, kinds});
    else
        same->kinds = kinds;
    // Replaced kinds may be fewer than before: going from created and modified (0x9) to created
    // (0x1) lets IN_MODIFY be dropped if nobody else wants it.
    narrow(descriptor);
    if (!m_users.contains(user))
        m_users.insert(user, connect(user, &QObject::destroyed, this, [this, user] { userGone(user); }));
    return true;
}

void InotifyFolderWatcher::unwatch(const QString &folder, const QObject *user)
{
    const int descriptor = descriptorOf(folder, user);
    if (descriptor >= 0)
        release(descriptor, user, folder);
}

bool InotifyFolderWatcher::isWatching(const QString &folder, const QObject *user) const
{
    return descriptorOf(folder, user) >= 0;
}

// A user's name for a folder is held under one descriptor at most, since watch() releases the
// earlier one, so the first match is the answer; -1 means none.
int InotifyFolderWatcher::descriptorOf(const QString &folder, const QObject *user) const
{
    for (auto it = m_watches.cbegin(); it != m_watches.cend(); ++it) {
        const auto names = it->users.constFind(user);
        if (names == it->users.cend())
            continue;
        for (const Interest &interest : *names)
            if (interest.folder == folder)
                return it.key();
    }
    return -1;
}

// A null `folder` drops all of the user's names at this descriptor, as userGone needs; otherwise
// one name goes, and the user stays while another name is left.
void InotifyFolderWatcher::release(int descriptor, const QObject *user, const QString &folder)
{
    const auto it = m_watches.find(descriptor);
    if (it == m_watches.end())
        return;
    const auto names = it->users.find(user);
    if (names == it->users.end())
        return;
    if (!folder.isNull())
        names->removeIf([&](const Interest &interest) { return interest.folder == folder; });
    if (folder.isNull() || names->isEmpty())
        it->users.erase(names);
    if (it->users.isEmpty()) {
        ::inotify_rm_watch(m_fd, descriptor);
        // With the entry gone, the IN_IGNORED that the kernel sends for a removed watch finds
        // nothing in forget, so letting go raises no folderGone.
        m_watches.erase(it);
        return;
    }
    narrow(descriptor);
}

// The descriptor must still have a user with at least one name, as a name is needed to reach the
// folder again; callers make sure of that first.
void InotifyFolderWatcher::narrow(int descriptor)
{
    Watch &watch = m_watches[descriptor];
    Changes wanted;
    for (const QList<Interest> &names : std::as_const(watch.users))
        for (const Interest &interest : names)
            wanted |= interest.kinds;
    if (wanted == watch.asked)
        return;
    // Without IN_MASK_ADD the kernel takes the new mask as a whole. Only through a name that
    // still leads to this folder; else the wider mask stays, and events are sorted here anyway.
    const QByteArray name = QFile::encodeName(watch.users.cbegin()->constFirst().folder);
    // A probe: adding bits cannot shrink the mask of another watched folder, should the name lead
    // to one now. If it led to an unwatched folder, the probe itself made a watch, which is taken
    // away again.
    const int again = ::inotify_add_watch(m_fd, name.constData(), maskFor(wanted) | IN_MASK_ADD);
    if (again != descriptor) {
        if (again >= 0 && !m_watches.contains(again))
            ::inotify_rm_watch(m_fd, again);
        return;
    }
    if (::inotify_add_watch(m_fd, name.constData(), maskFor(wanted)) == descriptor)
        watch.asked = wanted;
}

// The user is already being destroyed, so its pointer serves only as a key. Descriptors are
// collected first because release may erase from the table being walked.
void InotifyFolderWatcher::userGone(const QObject *user)
{
    m_users.remove(user);
    QList<int> held;
    for (auto it = m_watches.cbegin(); it != m_watches.cend(); ++it)
        if (it->users.contains(user))
            held << it.key();
    for (int descriptor : held)
        release(descriptor, user, {});
}

void InotifyFolderWatcher::forget(int descriptor)
{
    const auto it = m_watches.find(descriptor);
    if (it == m_watches.end())
        return;
    QStringList folders;
    for (const QList<Interest> &names : std::as_const(it->users))
        for (const Interest &interest : names)
            if (!folders.contains(interest.folder))
                folders << interest.folder;
    // Erased before the signals, so a handler may watch the folder again at once. It also makes a
    // second call for the same descriptor do nothing, as when IN_IGNORED follows IN_DELETE_SELF.
    m_watches.erase(it);
    for (const QString &folder : folders)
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
            // Records vary in length by their padded name: a 16-byte header with `len` 16 takes 32
            // bytes. Stepping on here lets every `continue` below land on the next record.
            offset += ssize_t(sizeof(struct inotify_event) + event->len);
            // Tested first because an overflow belongs to no watch: its descriptor is -1.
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
            // Events queued before a watch was removed can still arrive, and one without a name
            // tells of no entry inside the folder.
            const auto watch = m_watches.constFind(event->wd);
            if (watch == m_watches.constEnd() || event->len == 0)
                continue;
            // Once under each name its users gave, with the kinds asked for under it. A handler
            // may unwatch or watch again: everything is copied first.
            QList<Event> events;
            for (const QList<Interest> &names : watch->users) {
                for (const Interest &interest : names) {
                    // Two users with the same name for a folder share one event, their kinds
                    // joined, so listeners don't hear it twice.
                    const auto same = std::find_if(events.begin(), events.end(),
                                                   [&](const Event &e) { return e.folder == interest.folder; });
                    if (same == events.end())
                        events.append({interest.folder, QFile::decodeName(event->name), interest.kinds,
                                       (event->mask & IN_ISDIR) != 0});
                    else
                        same->what |= interest.kinds;
                }
            }
            const Changes happened = changesOf(event->mask);
            for (Event &e : events) {
                // Until here `what` holds the kinds asked for. A file moved in is created and
                // written (0x3): a name asking for created and removed (0x5) gets 0x1, and one
                // asking only for removed gets no signal.
                e.what &= happened;
                if (e.what)
                    Q_EMIT changed(e);
            }
        }
    }
}
