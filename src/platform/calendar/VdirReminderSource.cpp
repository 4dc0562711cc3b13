#include "VdirReminderSource.h"

#include "BackgroundRunner.h"
#include "Clock.h"
#include "Log.h"
#include "OutsideFile.h"
#include "VTodoMapping.h"
#include "VdirWatcher.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

struct VdirReminderSource::Cache {
    struct Entry {
        qint64 modifiedNs = 0;
        qint64 size = 0;
        VTodoMapping::Verdict verdict = VTodoMapping::Verdict::Rejected;
        ReminderItem item;
        qint64 createdMs = 0;
    };
    std::mutex mutex; // one fetch reads at a time
    QHash<QString, Entry> entries;
    QSet<QString> logged;
    int parses = 0;
};

namespace {
QDateTime fromNs(qint64 ns)
{
    return QDateTime::fromMSecsSinceEpoch(ns / 1000000, Qt::UTC);
}

ReminderSnapshot readAll(const VdirCollection &collection, VdirReminderSource::Cache &cache, QStringList &newlyRejected)
{
    std::lock_guard<std::mutex> lock(cache.mutex);
    ReminderSnapshot snapshot;
    QList<VdirCollection::Folder> folders = collection.folders();
    std::stable_sort(folders.begin(), folders.end(), [](const auto &a, const auto &b) {
        const int byTitle = a.displayName.compare(b.displayName, Qt::CaseInsensitive);
        return byTitle != 0 ? byTitle < 0 : a.name < b.name;
    });
    QSet<QString> seen;
    // Every reminder with when it was made: file names are random, so that is their order.
    struct Made {
        qint64 createdMs;
        qint64 modifiedNs;
        ReminderItem item;
    };
    std::vector<Made> made;
    for (const auto &folder : folders) {
        snapshot.lists.append({folder.name, folder.displayName, folder.color, folder.writable});
        for (const auto &file : collection.items(folder.name)) {
            const QString id = folder.name + QLatin1Char('/') + file.name;
            seen.insert(id);
            auto found = cache.entries.find(id);
            if (found == cache.entries.end() || found->modifiedNs != file.modifiedNs || found->size != file.size) {
                VdirReminderSource::Cache::Entry entry;
                entry.modifiedNs = file.modifiedNs;
                entry.size = file.size;
                const OutsideFile::Read read = OutsideFile::whole(file.path, VdirReminderSource::fileLimit);
                if (read.ok()) {
                    const auto reading = VTodoMapping::read(read.bytes, fromNs(file.modifiedNs));
                    entry.verdict = reading.verdict;
                    entry.item = reading.item;
                    entry.createdMs = reading.created.isValid() ? reading.created.toMSecsSinceEpoch() : 0;
                    ++cache.parses;
                }
                entry.item.id = id;
                entry.item.listId = folder.name;
                found = cache.entries.insert(id, entry);
            }
            if (found->verdict == VTodoMapping::Verdict::Rejected) {
                if (!cache.logged.contains(id)) {
                    cache.logged.insert(id);
                    newlyRejected.append(id);
                }
                continue;
            }
            cache.logged.remove(id);
            made.push_back({found->createdMs, found->modifiedNs, found->item});
        }
    }
    // Made in one second (CREATED has no finer grain): the file written first came first.
    std::stable_sort(made.begin(), made.end(), [](const Made &a, const Made &b) {
        return a.createdMs != b.createdMs ? a.createdMs < b.createdMs : a.modifiedNs < b.modifiedNs;
    });
    snapshot.items.reserve(qsizetype(made.size()));
    for (Made &m : made)
        snapshot.items.append(std::move(m.item));
    for (auto it = cache.entries.begin(); it != cache.entries.end();) {
        if (seen.contains(it.key()))
            ++it;
        else
            it = cache.entries.erase(it);
    }
    return snapshot;
}
}

VdirReminderSource::VdirReminderSource(QString root, FolderWatcher &folders, Scheduler &scheduler, const Clock &clock,
                                       std::shared_ptr<BackgroundRunner> runner, QObject *parent)
    : ReminderSource(parent),
      m_collection(std::move(root)),
      m_folders(folders),
      m_scheduler(scheduler),
      m_clock(clock),
      m_runner(std::move(runner)),
      m_cache(std::make_shared<Cache>()),
      m_writes(scheduler, clock)
{
    // Whatever the outcome, the store reads the folder again: a write that failed shows as the
    // disk has it.
    m_writes.whenSettled([this](const QString &, bool) {
        if (m_fetchAfterWrites && !m_writes.isWriting())
            fetch(std::exchange(m_fetchAfterWrites, {}));
        Q_EMIT changed();
    });
}

VdirReminderSource::~VdirReminderSource() = default;

bool VdirReminderSource::checkAccess()
{
    return m_collection.ensureAccessible();
}

void VdirReminderSource::fetch(std::function<void(ReminderSnapshot)> done)
{
    const quint64 generation = ++m_generation;
    m_fetchAfterWrites = nullptr; // its answer would be stale now
    const bool wasWriting = m_writes.isWriting();
    QPointer<VdirReminderSource> self(this);
    m_runner->run([self, generation, wasWriting, done = std::move(done), collection = m_collection,
                   cache = m_cache]() mutable -> BackgroundRunner::MainPart {
        QStringList rejected;
        ReminderSnapshot snapshot = readAll(collection, *cache, rejected);
        return
            [self, generation, wasWriting, done = std::move(done), snapshot = std::move(snapshot), rejected]() mutable {
                for (const QString &id : rejected)
                    Log::write(QStringLiteral("reminder file %1 is not a readable task, left as it is").arg(id));
                if (self)
                    self->fetchAgain(generation, wasWriting, std::move(done), std::move(snapshot));
            };
    });
}

void VdirReminderSource::fetchAgain(quint64 generation, bool wasWriting, std::function<void(ReminderSnapshot)> done,
                                    ReminderSnapshot snapshot)
{
    if (generation != m_generation)
        return; // a newer fetch is under way; its answer is the one that counts
    // Read while a write of ours was on its way: the folder may not hold it yet. Read again
    // once the writes settled (or now, when they have).
    if (m_writes.isWriting()) {
        m_fetchAfterWrites = std::move(done);
        return;
    }
    if (wasWriting) {
        fetch(std::move(done));
        return;
    }
    done(snapshot);
}

void VdirReminderSource::startWatching()
{
    if (!m_watcher) {
        m_watcher = std::make_unique<VdirWatcher>(m_collection.root(), m_folders, m_scheduler);
        connect(m_watcher.get(), &VdirWatcher::changed, this, &ReminderSource::changed);
    }
    m_watcher->start();
}

bool VdirReminderSource::isWatching() const
{
    return m_watcher && m_watcher->isWatching();
}

std::optional<std::pair<QString, QString>> VdirReminderSource::splitId(const QString &id)
{
    const qsizetype slash = id.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return std::nullopt;
    QString folder = id.left(slash);
    QString file = id.mid(slash + 1);
    if (!VdirCollection::isFolderName(folder) || !VdirCollection::isItemName(file))
        return std::nullopt;
    return std::make_pair(folder, file);
}

std::optional<QByteArray> VdirReminderSource::readItem(const QString &folder, const QString &file) const
{
    const QString path = m_collection.itemPath(folder, file);
    if (path.isEmpty())
        return std::nullopt;
    // What was last asked of the file, though it may not be on disk yet.
    if (const auto pending = m_writes.pending(path))
        return *pending;
    OutsideFile::Read read = OutsideFile::whole(path, fileLimit);
    if (!read.ok())
        return std::nullopt;
    return std::move(read.bytes);
}

bool VdirReminderSource::add(const QString &listId, const QString &title, const std::optional<QDateTime> &due)
{
    if (!VdirCollection::isFolderName(listId))
        return false;
    // A list whose folder is still being made (its name on its way) takes tasks at once.
    const bool beingMade = m_writes.pending(m_collection.displayNamePath(listId)).has_value()
                           && !QFileInfo(m_collection.folderPath(listId)).isDir();
    if (!beingMade && (!m_collection.folder(listId) || !m_collection.isWritableFolder(listId)))
        return false;
    const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QByteArray todo = VTodoMapping::newTodo(uid, title, due, m_clock.now());
    if (todo.isEmpty())
        return false;
    m_writes.write(m_collection.itemPath(listId, uid + QLatin1String(".ics")), todo, {},
                   beingMade ? FileWrites::Folder::make : FileWrites::Folder::mustExist);
    return true;
}

std::optional<bool> VdirReminderSource::toggle(const QString &id)
{
    const auto names = splitId(id);
    if (!names)
        return std::nullopt;
    const auto bytes = readItem(names->first, names->second);
    if (!bytes)
        return std::nullopt;
    const auto reading = VTodoMapping::read(*bytes, {});
    if (reading.verdict != VTodoMapping::Verdict::Usable)
        return std::nullopt;
    const bool completed = !reading.item.completed;
    const auto changed = VTodoMapping::withCompletion(*bytes, completed, m_clock.now());
    if (!changed || !m_collection.isWritableFolder(names->first))
        return std::nullopt;
    m_writes.write(m_collection.itemPath(names->first, names->second), *changed, {}, FileWrites::Folder::mustExist);
    return completed;
}

std::optional<KeptReminder> VdirReminderSource::remove(const QString &id, qint64 keepLimit)
{
    const auto names = splitId(id);
    if (!names || !m_collection.isWritableFolder(names->first))
        return std::nullopt;
    const QString path = m_collection.itemPath(names->first, names->second);
    KeptReminder kept{names->first, names->second, {}};
    // The file as it is, or as the writes on their way will leave it.
    if (const auto pending = m_writes.pending(path)) {
        if (!*pending)
            return kept; // its removal is on its way already
        kept.content = **pending;
    } else {
        OutsideFile::Read read = OutsideFile::whole(path, keepLimit);
        if (read.status == OutsideFile::Read::missing)
            return kept;
        if (!read.ok()) {
            Log::write(QStringLiteral("reminder file %1 is left where it is: the trash cannot keep it (%2)")
                           .arg(id, read.error));
            return std::nullopt;
        }
        kept.content = std::move(read.bytes);
    }
    if (kept.content.size() > keepLimit) {
        Log::write(
            QStringLiteral("reminder file %1 is left where it is: the trash cannot keep it (larger than %2 bytes)")
                .arg(id)
                .arg(keepLimit));
        return std::nullopt;
    }
    m_writes.remove(path);
    return kept;
}

bool VdirReminderSource::isTaken(const QString &path) const
{
    if (const auto pending = m_writes.pending(path))
        return pending->has_value();
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool VdirReminderSource::restore(const KeptReminder &kept, const QString &listId)
{
    if (kept.content.isEmpty() || !VdirCollection::isFolderName(listId) || !m_collection.isWritableFolder(listId))
        return false;
    // Only a task goes back into a list (and libical busy past the main thread's wait changes nothing).
    if (VTodoMapping::read(kept.content, {}).verdict == VTodoMapping::Verdict::Rejected)
        return false;
    QString path = m_collection.itemPath(listId, kept.name);
    if (!path.isEmpty() && isTaken(path)) {
        if (readItem(listId, kept.name) == kept.content)
            return true; // put back already (by a sync, or another click)
        path.clear();
    }
    // Its name is someone else's now: the same item under a new name.
    if (path.isEmpty())
        path = m_collection.itemPath(listId, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
                                                 + QLatin1String(".ics"));
    m_writes.write(path, kept.content, {}, FileWrites::Folder::mustExist);
    return true;
}

std::optional<QString> VdirReminderSource::createList(const QString &title)
{
    // Writing its name makes the folder (0700), on the pool; the name is the answer at once.
    const std::optional<QString> name = m_collection.newFolderName();
    if (name)
        m_writes.write(m_collection.displayNamePath(*name), VdirCollection::displayNameBytes(title), {},
                       FileWrites::Folder::make);
    return name;
}

bool VdirReminderSource::flush()
{
    return m_writes.flush();
}

bool VdirReminderSource::deleteList(const QString &listId)
{
    const QString path = m_collection.folderPath(listId);
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return false;
    // Moving a whole folder to the trash is the pool's. A list the trash refuses is said once
    // and not tried again: it shows again when the write settles and the lists are read.
    m_writes.apply(path, [collection = m_collection, listId](JsonStoreFile &, QString *) {
        if (!collection.trashFolder(listId))
            Log::write(QStringLiteral("the list %1 could not be moved to the trash").arg(listId));
        return true;
    });
    return true;
}

QString VdirReminderSource::folder() const
{
    return m_collection.root();
}

int VdirReminderSource::parseCount() const
{
    std::lock_guard<std::mutex> lock(m_cache->mutex);
    return m_cache->parses;
}
