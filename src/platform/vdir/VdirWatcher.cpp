#include "VdirWatcher.h"

#include "BackgroundRunner.h"
#include "VdirCollection.h"

#include <QDir>
#include <QFile>
#include <QPointer>

#include <climits>
#include <dirent.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr FolderWatcher::Changes kinds =
    FolderWatcher::Change::created | FolderWatcher::Change::written | FolderWatcher::Change::removed;
// As many links as the kernel follows in one path before it gives up.
constexpr int linkHops = 40;

std::optional<mode_t> modeOf(const QString &path, bool follow)
{
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    if ((follow ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st)) != 0)
        return std::nullopt;
    return st.st_mode;
}

// Only the entry itself: for a link, nothing on its target's side is asked.
bool isLink(const QString &path)
{
    const auto mode = modeOf(path, false);
    return mode && S_ISLNK(*mode);
}

// One step along a link, its text read against the link's folder; "" when it cannot be read.
QString linkTarget(const QString &link)
{
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(QFile::encodeName(link).constData(), buffer, sizeof buffer);
    if (length <= 0 || size_t(length) >= sizeof buffer)
        return {};
    const QString text = QFile::decodeName(QByteArray(buffer, length));
    if (text.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(text);
    return QDir::cleanPath(link.left(link.lastIndexOf(QLatin1Char('/')) + 1) + text);
}
}

VdirWatcher::Seen VdirWatcher::look(const QString &root, const QString &name)
{
    using Kind = Seen::Kind;
    Seen seen;
    seen.name = name;
    const QString path = root + QLatin1Char('/') + name;
    const auto entry = modeOf(path, false);
    if (!entry)
        return seen;
    const auto mode = S_ISLNK(*entry) ? modeOf(path, true) : entry;
    if (mode) {
        seen.kind = S_ISDIR(*mode) ? Kind::folder : Kind::other;
        return seen;
    }
    seen.kind = Kind::dangling;
    // The path the links end at, then the nearest folder on it that is there. A link standing
    // for a folder inside that path is not followed: if it leads nowhere, its own name is
    // waited for, not its target.
    QString missing = path;
    for (int hop = 0; hop < linkHops && !missing.isEmpty() && isLink(missing); ++hop)
        missing = linkTarget(missing);
    if (missing.isEmpty() || isLink(missing))
        return seen; // a loop of links: nothing will appear
    while (missing != QLatin1String("/")) {
        const qsizetype slash = missing.lastIndexOf(QLatin1Char('/'));
        const QString folder = slash == 0 ? QStringLiteral("/") : missing.left(slash);
        const auto found = modeOf(folder, true);
        if (found && S_ISDIR(*found)) {
            seen.awaitIn = folder;
            seen.awaitName = missing.mid(slash + 1);
            break;
        }
        missing = folder;
    }
    return seen;
}

VdirWatcher::VdirWatcher(QString root, FolderWatcher &folders, Scheduler &scheduler,
                         std::shared_ptr<BackgroundRunner> runner, QObject *parent)
    : QObject(parent), m_root(std::move(root)), m_watcher(folders), m_scheduler(scheduler), m_runner(std::move(runner))
{
    connect(&m_watcher, &FolderWatcher::changed, this, &VdirWatcher::folderChanged);
    connect(&m_watcher, &FolderWatcher::folderGone, this, &VdirWatcher::folderGone);
    connect(&m_watcher, &FolderWatcher::overflowed, this, [this] {
        if (!m_watching)
            return;
        watchCollections();
        const QList<QString> waiting = m_awaiting.keys();
        for (const QString &name : waiting)
            lookAt(name);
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
    for (const Await &await : std::as_const(m_awaiting))
        m_watcher.unwatch(await.folder, &m_awaiter);
    m_awaiting.clear();
    // A look under way ends unheard; the next start looks again.
    m_toLook.clear();
    m_inFlight.clear();
    ++m_generation;
    m_watching = false;
}

QStringList VdirWatcher::awaitedFolders() const
{
    QStringList folders;
    for (const Await &await : m_awaiting)
        if (!folders.contains(await.folder))
            folders << await.folder;
    folders.sort();
    return folders;
}

bool VdirWatcher::watch(const QString &path)
{
    if (!m_watcher.watch(path, kinds, this))
        return false;
    m_folders.insert(path);
    return true;
}

void VdirWatcher::forgetList(const QString &name)
{
    const QString path = m_root + QLatin1Char('/') + name;
    if (path != m_root && m_folders.remove(path))
        m_watcher.unwatch(path, this);
}

// Folders at once; links on the runner. Only the root's entries are asked, never a target.
void VdirWatcher::watchCollections()
{
    QSet<QString> present;
    if (DIR *dir = ::opendir(QFile::encodeName(m_root).constData())) {
        while (const dirent *entry = ::readdir(dir)) {
            const QString name = QFile::decodeName(entry->d_name);
            if (name.startsWith(QLatin1Char('.')))
                continue; // ".", "..", and hidden folders, which are no collections
            const QString path = m_root + QLatin1Char('/') + name;
            unsigned char type = entry->d_type;
            if (type == DT_UNKNOWN) {
                const auto mode = modeOf(path, false);
                type = !mode ? DT_UNKNOWN : S_ISDIR(*mode) ? DT_DIR : S_ISLNK(*mode) ? DT_LNK : DT_REG;
            }
            if (type == DT_DIR)
                watch(path);
            else if (type == DT_LNK)
                lookAt(name);
            present.insert(path);
        }
        ::closedir(dir);
    }
    // After an overflow: what went meanwhile is let go.
    const QSet<QString> watched = m_folders;
    for (const QString &path : watched)
        if (path != m_root && !present.contains(path))
            forgetList(path.mid(m_root.size() + 1));
}

void VdirWatcher::folderChanged(const FolderWatcher::Event &event)
{
    if (!m_watching)
        return;
    if (event.what & FolderWatcher::Change::created) {
        QStringList appeared;
        for (auto it = m_awaiting.cbegin(); it != m_awaiting.cend(); ++it)
            if (it->folder == event.folder && it->name == event.name)
                appeared << it.key();
        for (const QString &link : std::as_const(appeared))
            lookAt(link);
    }
    if (!m_folders.contains(event.folder))
        return;
    if (event.folder == m_root)
        rootEntryChanged(event);
    schedule();
}

// A link's creation carries no sign of what it leads to: it is looked at. A link replaced
// (removed and made again, or another renamed over it) is looked at again, and watching its
// name again moves the watch to the new target.
void VdirWatcher::rootEntryChanged(const FolderWatcher::Event &event)
{
    const QString path = m_root + QLatin1Char('/') + event.name;
    // An answer about this name from before is stale now.
    if (m_inFlight.contains(event.name))
        m_toLook.insert(event.name);
    if (event.what & FolderWatcher::Change::removed) {
        stopAwaiting(event.name);
        forgetList(event.name);
    }
    if (!(event.what & FolderWatcher::Change::created))
        return;
    if (event.isFolder) {
        stopAwaiting(event.name);
        watch(path);
    } else if (isLink(path)) {
        lookAt(event.name);
    } else {
        // A file renamed over a link.
        stopAwaiting(event.name);
        forgetList(event.name);
    }
}

void VdirWatcher::folderGone(const QString &folder)
{
    QStringList waiting;
    for (auto it = m_awaiting.cbegin(); it != m_awaiting.cend(); ++it)
        if (it->folder == folder)
            waiting << it.key();
    for (const QString &link : std::as_const(waiting)) {
        // Its watch is gone for every user; the link waits higher up now.
        m_awaiting.remove(link);
        lookAt(link);
    }
    if (!m_folders.remove(folder))
        return;
    if (folder == m_root) {
        stop(); // the next start watches whatever is there then
        return;
    }
    schedule();
    // A link whose folder went may lead to another one, or to one made again later.
    if (isLink(folder))
        lookAt(folder.mid(m_root.size() + 1));
}

void VdirWatcher::lookAt(const QString &name)
{
    if (!m_watching || !VdirCollection::isFolderName(name))
        return;
    m_toLook.insert(name);
    if (!m_looking)
        lookNext();
}

void VdirWatcher::lookNext()
{
    m_inFlight = std::exchange(m_toLook, {});
    m_looking = true;
    m_runner->run([self = QPointer<VdirWatcher>(this), root = m_root, names = m_inFlight,
                   generation = m_generation]() -> BackgroundRunner::MainPart {
        QList<Seen> seen;
        for (const QString &name : names)
            seen << look(root, name);
        return [self, generation, seen] {
            if (self)
                self->looked(generation, seen);
        };
    });
}

void VdirWatcher::looked(quint64 generation, const QList<Seen> &seen)
{
    m_looking = false;
    m_inFlight.clear();
    if (generation == m_generation && m_watching) {
        for (const Seen &one : seen)
            if (!m_toLook.contains(one.name))
                apply(one);
    }
    if (m_watching && !m_toLook.isEmpty())
        lookNext();
}

void VdirWatcher::apply(const Seen &seen)
{
    switch (seen.kind) {
    case Seen::Kind::folder:
        stopAwaiting(seen.name);
        // Watched again even when it was: the name may lead to another folder now. What was
        // written there before the watch began is read by the change this sends.
        if (watch(m_root + QLatin1Char('/') + seen.name))
            schedule();
        else
            forgetList(seen.name);
        return;
    case Seen::Kind::dangling:
        forgetList(seen.name);
        await(seen.name, seen.awaitIn, seen.awaitName);
        return;
    case Seen::Kind::gone:
    case Seen::Kind::other:
        stopAwaiting(seen.name);
        forgetList(seen.name);
        return;
    }
}

void VdirWatcher::await(const QString &name, const QString &folder, const QString &entry)
{
    const auto before = m_awaiting.constFind(name);
    if (before != m_awaiting.cend() && before->folder == folder && before->name == entry)
        return;
    stopAwaiting(name);
    if (folder.isEmpty())
        return;
    // Only creations: the next name on the target's path appearing is all that is awaited.
    if (m_watcher.watch(folder, FolderWatcher::Change::created, &m_awaiter))
        m_awaiting.insert(name, {folder, entry});
}

void VdirWatcher::stopAwaiting(const QString &name)
{
    const auto it = m_awaiting.find(name);
    if (it == m_awaiting.end())
        return;
    const QString folder = it->folder;
    m_awaiting.erase(it);
    for (const Await &other : std::as_const(m_awaiting))
        if (other.folder == folder)
            return;
    m_watcher.unwatch(folder, &m_awaiter);
}

void VdirWatcher::schedule()
{
    if (m_pending.isActive())
        return;
    m_pending = m_scheduler.after(coalesceDelay, [this] { Q_EMIT changed(); });
}
