#include "VdirReminderSource.h"

#include "AtomicFile.h"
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

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

struct VdirReminderSource::Cache {
    struct Entry {
        qint64 modifiedNs = 0;
        qint64 size = 0;
        VTodoMapping::Verdict verdict = VTodoMapping::Verdict::Rejected;
        QByteArray bytes; // of a task
        QString uid; // as parsed, "" when it has none
        ReminderItem item;
        qint64 createdMs = 0;
    };
    std::mutex mutex; // one fetch reads at a time
    // Main thread: the newest fetch asked for; an older one still to read reads nothing.
    std::atomic<quint64> asked = 0;
    // Only what was read: a file whose read failed is no entry (an older one stays as it was).
    QHash<QString, Entry> entries;
    QSet<QString> logged;
    QSet<QString> unreadable; // said once while their reads fail
    int parses = 0;
};

// What the restores handed over together know of one list's tasks, by file: built from one look
// at the list (each file's size and time; the UID from the fetch's index for a file unchanged
// since, else read), then brought up to date for each later restore by one read of the folder's
// entries, reading only a file added or renamed over since. Used under Lists::mutex.
struct VdirReminderSource::Twins {
    struct File {
        quint64 inode = 0;
        QString uid; // as parsed, "" for none
        bool read = false; // false: its read failed, nothing is known of it
    };
    enum class Found { none, held, unknown };

    bool built = false;
    QHash<QString, File> files; // by name
    QString unreadable; // the first file whose read failed at the last look, and why

    // Whether a file of the list is the task `uid`; unknown when the folder or one of its files
    // could not be read. `looks` counts the full looks.
    Found find(const VdirCollection &collection, const QString &listId, const QString &uid, Cache &cache,
               std::atomic<int> &looks);
    // A file this restore wrote.
    void wrote(const QString &name, const QString &uid) { files.insert(name, {0, uid, true}); }
};

// What the writes into lists and the lists' moves to the trash share on the pool.
struct VdirReminderSource::Lists {
    std::mutex mutex;
    // A list this program moved to the trash, by the number of the change that asked for it: a
    // write asked for before that, landing after the move, would bring the folder back.
    QHash<QString, quint64> deletedAt;
    // Main thread: numbers each change into a list, and each deletion.
    quint64 asked = 0;
    // Full looks at a list made by restores.
    std::atomic<int> looks = 0;

    // Under the lock: whether a change asked for as number `at` finds its list gone.
    bool wentBefore(const QString &listId, quint64 at, const QString &folderPath, FileWrites::Folder folder) const
    {
        return deletedAt.value(listId) > at
               || (folder == FileWrites::Folder::mustExist && !QFileInfo(folderPath).isDir());
    }
};

namespace {
QDateTime fromNs(qint64 ns)
{
    return QDateTime::fromMSecsSinceEpoch(ns / 1000000, Qt::UTC);
}

struct Reading {
    ReminderSnapshot snapshot;
    QHash<QString, QByteArray> known; // each task's bytes, by id
    QStringList said; // lines for the log
};

// Nothing when a newer fetch was asked for meanwhile: its read is the one that counts.
std::optional<Reading> readAll(const VdirCollection &collection, VdirReminderSource::Cache &cache, quint64 generation)
{
    if (cache.asked != generation)
        return std::nullopt;
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (cache.asked != generation)
        return std::nullopt;
    Reading reading;
    ReminderSnapshot &snapshot = reading.snapshot;
    QList<VdirCollection::Folder> folders = collection.folders();
    std::stable_sort(folders.begin(), folders.end(), [](const auto &a, const auto &b) {
        const int byTitle = a.displayName.compare(b.displayName, Qt::CaseInsensitive);
        return byTitle != 0 ? byTitle < 0 : a.name < b.name;
    });
    QSet<QString> listed;
    // Every reminder with when it was made: file names are random, so that is their order.
    struct Made {
        qint64 createdMs;
        qint64 modifiedNs;
        ReminderItem item;
    };
    std::vector<Made> made;
    for (const auto &folder : folders) {
        // A folder holding none of a list's files (a mount point with nothing mounted) is a
        // missing list, not one whose tasks all went (as VdirCollection::holdsCollection).
        const QList<VdirCollection::Item> files = collection.items(folder.name);
        if (!folder.hasOwnFiles && files.isEmpty())
            continue;
        snapshot.lists.append({folder.name, folder.displayName, folder.color, folder.writable});
        for (const auto &file : files) {
            const QString id = folder.name + QLatin1Char('/') + file.name;
            listed.insert(id);
            auto found = cache.entries.find(id);
            if (found == cache.entries.end() || found->modifiedNs != file.modifiedNs || found->size != file.size) {
                const OutsideFile::Read read = OutsideFile::whole(file.path, VdirReminderSource::fileLimit);
                if (read.status == OutsideFile::Read::missing)
                    continue; // gone since the folder was listed
                if (read.status == OutsideFile::Read::failed) {
                    // No verdict: nothing is cached, so the next fetch reads it again; the task
                    // stays as last read meanwhile (one never read shows once it reads).
                    if (!cache.unreadable.contains(id)) {
                        cache.unreadable.insert(id);
                        reading.said.append(
                            QStringLiteral("reminder file %1 could not be read (%2); read again at the next refresh")
                                .arg(id, read.error));
                    }
                    if (found == cache.entries.end())
                        continue;
                } else {
                    cache.unreadable.remove(id);
                    VdirReminderSource::Cache::Entry entry;
                    entry.modifiedNs = file.modifiedNs;
                    entry.size = file.size;
                    if (read.ok()) {
                        const auto parsed = VTodoMapping::read(read.bytes, fromNs(file.modifiedNs));
                        entry.verdict = parsed.verdict;
                        entry.item = parsed.item;
                        entry.uid = parsed.uid;
                        entry.createdMs = parsed.created.isValid() ? parsed.created.toMSecsSinceEpoch() : 0;
                        if (entry.verdict == VTodoMapping::Verdict::Usable) {
                            // What a tick starts from, without the reader's spare room.
                            entry.bytes = QByteArray(read.bytes.constData(), read.bytes.size());
                        }
                        ++cache.parses;
                    }
                    entry.item.id = id;
                    entry.item.listId = folder.name;
                    found = cache.entries.insert(id, entry);
                }
            }
            if (found->verdict == VTodoMapping::Verdict::Rejected) {
                if (!cache.logged.contains(id)) {
                    cache.logged.insert(id);
                    reading.said.append(
                        QStringLiteral("reminder file %1 is not a readable task, left as it is").arg(id));
                }
                continue;
            }
            cache.logged.remove(id);
            reading.known.insert(id, found->bytes);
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
    cache.entries.removeIf([&listed](const auto &entry) { return !listed.contains(entry.key()); });
    cache.unreadable.removeIf([&listed](const QString &id) { return !listed.contains(id); });
    return reading;
}
}

VdirReminderSource::Twins::Found VdirReminderSource::Twins::find(const VdirCollection &collection,
                                                                 const QString &listId, const QString &uid,
                                                                 Cache &cache, std::atomic<int> &looks)
{
    const std::optional<QList<VdirCollection::Entry>> entries = collection.itemEntries(listId);
    if (!entries) {
        unreadable = QStringLiteral("%1 (its folder)").arg(listId);
        return Found::unknown;
    }
    // What the last look knew of a file still under its name, the same entry (not renamed over),
    // holds; the rest is looked at.
    QHash<QString, File> next;
    next.reserve(entries->size());
    struct Unread {
        QString name;
        QString path;
        bool known = false;
    };
    std::vector<Unread> unread;
    for (const VdirCollection::Entry &entry : *entries) {
        const auto was = files.constFind(entry.name);
        if (built && was != files.cend() && was->read && was->inode == entry.inode) {
            next.insert(entry.name, *was);
            continue;
        }
        next.insert(entry.name, {entry.inode, {}, false});
        unread.push_back({entry.name, collection.itemPath(listId, entry.name)});
    }
    if (!built) {
        ++looks;
        // Each file's size and time first, the fetch's index then held only for the look-ups.
        struct Stamp {
            qint64 modifiedNs = -1;
            qint64 size = 0;
        };
        std::vector<Stamp> stamps(unread.size());
        for (size_t i = 0; i < unread.size(); ++i) {
            struct stat st {};
            if (::stat(QFile::encodeName(unread[i].path).constData(), &st) == 0 && S_ISREG(st.st_mode))
                stamps[i] = {qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, qint64(st.st_size)};
        }
        std::lock_guard<std::mutex> lock(cache.mutex);
        for (size_t i = 0; i < unread.size(); ++i) {
            const auto found = cache.entries.constFind(listId + QLatin1Char('/') + unread[i].name);
            if (stamps[i].modifiedNs < 0 || found == cache.entries.cend() || found->modifiedNs != stamps[i].modifiedNs
                || found->size != stamps[i].size)
                continue;
            File &file = next[unread[i].name];
            file.uid = found->uid;
            file.read = true;
            unread[i].known = true;
        }
        built = true;
    }
    unreadable.clear();
    for (const Unread &file : unread) {
        if (file.known)
            continue;
        const OutsideFile::Read read = OutsideFile::whole(file.path, fileLimit);
        if (read.status == OutsideFile::Read::missing) {
            next.remove(file.name);
        } else if (read.status == OutsideFile::Read::failed) {
            if (unreadable.isEmpty())
                unreadable = QStringLiteral("%1/%2 (%3)").arg(listId, file.name, read.error);
        } else {
            File &known = next[file.name];
            known.read = true;
            known.uid = read.ok() ? VTodoMapping::read(read.bytes, {}).uid : QString();
        }
    }
    files = std::move(next);
    for (const File &file : std::as_const(files)) {
        if (file.read && file.uid == uid)
            return Found::held;
    }
    return unreadable.isEmpty() ? Found::none : Found::unknown;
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
      m_lists(std::make_shared<Lists>()),
      m_writes(scheduler, clock)
{
    // Whatever the outcome, the store reads the folder again: a write that failed shows as the
    // disk has it.
    m_writes.whenSettled([this](const QString &, bool) {
        ++m_settled;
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
    // An older read not begun yet reads nothing now: its answer would be stale.
    m_cache->asked = generation;
    // Read while a write of ours is on its way, the folder may not hold it yet: read once the
    // writes settled (an answer waiting for them is stale now).
    if (m_writes.isWriting()) {
        m_fetchAfterWrites = std::move(done);
        return;
    }
    m_fetchAfterWrites = nullptr;
    QPointer<VdirReminderSource> self(this);
    m_runner->run([self, generation, settled = m_settled, done = std::move(done), collection = m_collection,
                   cache = m_cache]() mutable -> BackgroundRunner::MainPart {
        std::optional<Reading> reading = readAll(collection, *cache, generation);
        if (!reading)
            return {};
        return [self, generation, settled, done = std::move(done), reading = std::move(*reading)]() mutable {
            for (const QString &line : std::as_const(reading.said))
                Log::write(line);
            if (self)
                self->answer(generation, settled, std::move(done), std::move(reading.snapshot),
                             std::move(reading.known));
        };
    });
}

void VdirReminderSource::answer(quint64 generation, quint64 settled, std::function<void(ReminderSnapshot)> done,
                                ReminderSnapshot snapshot, QHash<QString, QByteArray> known)
{
    if (generation != m_generation)
        return; // a newer fetch is under way; its answer is the one that counts
    // A write of ours handed over while it read: the folder may not hold it yet. Read again once
    // the writes settled (now, when they have).
    if (m_writes.isWriting()) {
        m_fetchAfterWrites = std::move(done);
        return;
    }
    if (settled != m_settled) {
        fetch(std::move(done));
        return;
    }
    // Read with no write of ours on its way: newer than what the writes told.
    m_known = std::move(known);
    done(snapshot);
}

void VdirReminderSource::startWatching()
{
    if (!m_watcher) {
        m_watcher = std::make_unique<VdirWatcher>(m_collection.root(), m_folders, m_scheduler, m_runner);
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

std::optional<QByteArray> VdirReminderSource::knownItem(const QString &id, const QString &path) const
{
    // What was last asked of the file, though it may not be on disk yet; else as last read.
    if (const auto pending = m_writes.pending(path))
        return *pending;
    const auto found = m_known.constFind(id);
    return found == m_known.cend() ? std::nullopt : std::optional(*found);
}

bool VdirReminderSource::isBeingMade(const QString &listId) const
{
    return m_writes.pending(m_collection.displayNamePath(listId)).has_value()
           && !QFileInfo(m_collection.folderPath(listId)).isDir();
}

void VdirReminderSource::writeIntoList(const QString &listId, const QString &path, QByteArray bytes,
                                       FileWrites::Folder folder, std::function<void(bool landed)> landed,
                                       Rebase rebase, Tries tries, const QString &named)
{
    // What the pool made of this state, told on the main thread when it is done.
    struct Wrote {
        std::atomic<bool> ran = false;
        std::atomic<bool> landed = false;
        QByteArray bytes;
        QString givenUp; // why a write tried once failed
    };
    auto wrote = std::make_shared<Wrote>();
    StoreWriter::Job job = [lists = m_lists, asked = ++m_lists->asked, listId,
                            folderPath = m_collection.folderPath(listId), path, bytes, folder, wrote,
                            rebase = std::move(rebase), tries](JsonStoreFile &file, QString *error) {
        wrote->ran = true;
        std::lock_guard<std::mutex> lock(lists->mutex);
        if (lists->wentBefore(listId, asked, folderPath, folder))
            return true; // its list went, and the item with it
        QByteArray out = bytes;
        bool saved = true;
        if (rebase) {
            const OutsideFile::Read disk = OutsideFile::whole(path, fileLimit);
            // A file that could not be read (a network disk's EIO) is no verdict on the change:
            // it fails like a write, never told as landed.
            if (disk.status == OutsideFile::Read::failed) {
                *error = disk.error;
                saved = false;
            } else if (std::optional<QByteArray> rebased = rebase(disk)) {
                out = std::move(*rebased);
            } else {
                return true; // nothing left to change
            }
        }
        if (!saved || !file.save(out, error)) {
            if (tries == Tries::untilWritten)
                return false;
            wrote->givenUp = *error;
            return true; // told as not landed, never written later
        }
        wrote->bytes = std::move(out);
        wrote->landed = true;
        return true;
    };
    // A task's file as asked for, then as it landed, is what the next tick starts from until a
    // fetch reads it (the pool may be done before the main thread is told).
    const QString name = QFileInfo(path).fileName();
    const QString id = name.endsWith(QLatin1String(".ics")) ? listId + QLatin1Char('/') + name : QString();
    if (!id.isEmpty())
        m_known.insert(id, bytes);
    const QString logged = named.isEmpty() ? path : QStringLiteral("%1 (%2)").arg(named, path);
    FileWrites::Done done = [this, id, logged, wrote, landed = std::move(landed)](bool written) {
        if (written && wrote->landed && !id.isEmpty())
            m_known.insert(id, wrote->bytes);
        if (!wrote->givenUp.isEmpty()) {
            Log::write(QStringLiteral("saving %1 failed: %2; not tried again").arg(logged, wrote->givenUp));
            if (!id.isEmpty())
                m_known.remove(id);
        }
        // Not run, yet written: a newer state of the file (a tick, a removal) took it over.
        if (landed)
            landed(written && (wrote->landed || !wrote->ran));
    };
    m_writes.write(path, std::move(bytes), std::move(job), std::move(done));
}

bool VdirReminderSource::add(const QString &listId, const QString &title, const std::optional<QDateTime> &due,
                             std::function<void(bool landed)> landed)
{
    if (!VdirCollection::isFolderName(listId))
        return false;
    // A list whose folder is still being made (its name on its way) takes tasks at once.
    const bool beingMade = isBeingMade(listId);
    if (!beingMade && (!m_collection.folder(listId) || !m_collection.isWritableFolder(listId)))
        return false;
    const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QByteArray todo = VTodoMapping::newTodo(uid, title, due, m_clock.now());
    if (todo.isEmpty())
        return false;
    writeIntoList(listId, m_collection.itemPath(listId, uid + QLatin1String(".ics")), todo,
                  beingMade ? FileWrites::Folder::make : FileWrites::Folder::mustExist, std::move(landed), {},
                  Tries::once, QStringLiteral("the new task \u201C%1\u201D").arg(VTodoMapping::loggedTitle(title)));
    return true;
}

std::optional<bool> VdirReminderSource::toggle(const QString &id)
{
    const auto names = splitId(id);
    if (!names)
        return std::nullopt;
    const QString path = m_collection.itemPath(names->first, names->second);
    const auto bytes = knownItem(id, path);
    if (!bytes)
        return std::nullopt;
    const auto reading = VTodoMapping::read(*bytes, {});
    if (reading.verdict != VTodoMapping::Verdict::Usable)
        return std::nullopt;
    const bool completed = !reading.item.completed;
    const QDateTime now = m_clock.now();
    const auto changed = VTodoMapping::withCompletion(*bytes, completed, now);
    if (!changed || !m_collection.isWritableFolder(names->first))
        return std::nullopt;
    // Ticked on the pool as the file is then: one changed since it was read (a sync) keeps the
    // change, one gone stays gone.
    writeIntoList(names->first, path, *changed, FileWrites::Folder::mustExist, {},
                  [base = *bytes, next = *changed, completed, now](const OutsideFile::Read &disk) {
                      if (!disk.ok())
                          return std::optional<QByteArray>();
                      if (disk.bytes == base)
                          return std::optional(next);
                      return VTodoMapping::withCompletion(disk.bytes, completed, now);
                  });
    return completed;
}

void VdirReminderSource::remove(const QString &id, qint64 keepLimit, Removed done)
{
    const auto names = splitId(id);
    if (!names || !m_collection.isWritableFolder(names->first)) {
        done(std::nullopt, false);
        return;
    }
    const QString path = m_collection.itemPath(names->first, names->second);
    KeptReminder kept{names->first, names->second, {}};
    const auto cannotKeep = [id](const QString &why) {
        Log::write(QStringLiteral("reminder file %1 is left where it is: the trash cannot keep it (%2)").arg(id, why));
    };
    // The file as the writes on their way will leave it.
    if (const auto pending = m_writes.pending(path)) {
        if (!*pending) {
            done(kept, false); // its removal is on its way already
            return;
        }
        if ((*pending)->size() > keepLimit) {
            cannotKeep(QStringLiteral("larger than %1 bytes").arg(keepLimit));
            done(std::nullopt, true);
            return;
        }
        kept.content = **pending;
        done(kept, false);
        return;
    }
    // Otherwise read on the pool, in order with the file's other writes; the file stays until
    // discard(), once the trash's record of it is on disk.
    struct Outcome {
        enum { notRun, gone, read, refused } status = notRun;
        QByteArray bytes;
        QString why;
        bool tooLarge = false;
    };
    auto outcome = std::make_shared<Outcome>();
    StoreWriter::Job job = [path, keepLimit, outcome](JsonStoreFile &, QString *) {
        OutsideFile::Read read = OutsideFile::whole(path, keepLimit);
        if (read.status == OutsideFile::Read::missing) {
            outcome->status = Outcome::gone;
        } else if (!read.ok()) {
            outcome->status = Outcome::refused;
            outcome->tooLarge = read.status == OutsideFile::Read::tooLarge;
            outcome->why = outcome->tooLarge ? QStringLiteral("larger than %1 bytes").arg(keepLimit) : read.error;
        } else {
            outcome->status = Outcome::read;
            read.bytes.squeeze(); // kept in the trash
            outcome->bytes = std::move(read.bytes);
        }
        return true; // the outcome is told, never tried again
    };
    m_writes.apply(path, std::move(job),
                   [this, id, outcome, kept = std::move(kept), cannotKeep, done = std::move(done)](bool) mutable {
                       switch (outcome->status) {
                       case Outcome::gone:
                           m_known.remove(id);
                           done(kept, false);
                           return;
                       case Outcome::read:
                           kept.content = std::move(outcome->bytes);
                           done(kept, false);
                           return;
                       case Outcome::refused:
                           cannotKeep(outcome->why);
                           break;
                       case Outcome::notRun: // a newer change of the file came first
                           break;
                       }
                       done(std::nullopt, outcome->tooLarge);
                   });
}

void VdirReminderSource::discard(const KeptReminder &kept, std::function<void(Discarded)> done)
{
    const QString id = kept.id();
    const QString path = splitId(id) ? m_collection.itemPath(kept.listId, kept.name) : QString();
    if (path.isEmpty()) {
        done(Discarded::gone); // no file of the lists has that name
        return;
    }
    // Removed on the pool, in order with the file's other writes, only while it is byte for byte
    // what the trash keeps: a change synced in since stays, and so does the task; another task
    // under that name is no verdict on this one. A write of what the trash keeps still waiting is
    // replaced: the disk holds an older state of the same task. Only "no such file" in a folder
    // that is there says the item is gone; any other failure (a dead mount, EIO, EACCES) says
    // nothing.
    const auto pending = m_writes.pending(path);
    const bool replacesKept = pending && *pending && **pending == kept.content;
    struct Outcome {
        Discarded verdict = Discarded::unknown;
        QString why;
    };
    auto outcome = std::make_shared<Outcome>();
    StoreWriter::Job job = [path, collection = m_collection, listId = kept.listId, content = kept.content, replacesKept,
                            outcome](JsonStoreFile &, QString *) {
        const OutsideFile::Read read = OutsideFile::whole(path, fileLimit);
        if (read.status == OutsideFile::Read::missing) {
            // A folder holding none of the list's files (a mount point with nothing mounted on
            // it) is the list missing, not the task gone.
            outcome->verdict = collection.holdsCollection(listId) ? Discarded::gone : Discarded::listMissing;
        } else if (read.status == OutsideFile::Read::tooLarge) {
            outcome->verdict = Discarded::elsewhere; // not a task the trash kept
        } else if (!read.ok()) {
            outcome->why = read.error;
        } else if (replacesKept || read.bytes == content) {
            QString error;
            const bool removed = AtomicFile::remove(path, &error);
            outcome->verdict = removed ? Discarded::gone : Discarded::stays;
            outcome->why = error;
        } else {
            const QString uid = VTodoMapping::read(content, {}).uid;
            const bool same = !uid.isEmpty() && VTodoMapping::read(read.bytes, {}).uid == uid;
            outcome->verdict = same ? Discarded::stays : Discarded::elsewhere;
            outcome->why = same ? QStringLiteral("it changed since") : QString();
        }
        return true; // the outcome is told, never tried again
    };
    m_writes.remove(
        path, std::move(job),
        [this, id, outcome, done = std::move(done)](bool written) {
            // Not run (a newer change of the file came first, or left at quit): no verdict.
            const Discarded verdict = written ? outcome->verdict : Discarded::unknown;
            if (verdict == Discarded::gone)
                m_known.remove(id);
            else if (written && !outcome->why.isEmpty())
                Log::write(QStringLiteral("reminder file %1 is left where it is (%2)").arg(id, outcome->why));
            done(verdict);
        },
        FileWrites::AtQuit::mayLeave);
}

void VdirReminderSource::restore(const KeptReminder &kept, const QString &listId, std::function<void(Restored)> done)
{
    if (kept.content.isEmpty() || !VdirCollection::isFolderName(listId)) {
        done(Restored::failed);
        return;
    }
    // A list still being made (the one a restore made when there was none) takes it at once.
    const bool beingMade = isBeingMade(listId);
    // Only a task goes back into a list (and libical busy past the main thread's wait changes nothing).
    const VTodoMapping::Reading reading = VTodoMapping::read(kept.content, {});
    if ((!beingMade && !m_collection.isWritableFolder(listId)) || reading.verdict == VTodoMapping::Verdict::Rejected) {
        done(Restored::failed);
        return;
    }
    const auto folder = beingMade ? FileWrites::Folder::make : FileWrites::Folder::mustExist;
    // Under a new name: the same item, its old name someone else's now.
    const QString newPath = m_collection.itemPath(listId, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
                                                              + QLatin1String(".ics"));
    QString path = m_collection.itemPath(listId, kept.name);
    if (const auto pending = path.isEmpty() ? std::nullopt : m_writes.pending(path); pending && *pending) {
        if (**pending == kept.content) {
            done(Restored::back); // on its way back already
            return;
        }
        // A newer state of the task on its way there (a tick) is the list's copy.
        if (!reading.uid.isEmpty() && VTodoMapping::read(**pending, {}).uid == reading.uid) {
            done(Restored::alreadyInList);
            return;
        }
        path.clear(); // taken: the job goes under a new name, never replacing what is on its way
    }
    // Read on the pool, after the writes of its old name still on their way, under the lock a
    // deletion of the list takes: whether the old name is free, and whether a file of the list
    // holds the task already (a removal cut short, a sync, a second record of it). A file that
    // cannot be read may be the task: then nothing is written. Restores handed over while others
    // into the list are on their way share one look at it.
    struct Outcome {
        std::atomic<bool> landed = false;
        std::atomic<bool> held = false;
        QString unread; // what could not be read, and why
    };
    auto outcome = std::make_shared<Outcome>();
    Burst &burst = m_bursts[listId];
    if (!burst.twins)
        burst.twins = std::make_shared<Twins>();
    ++burst.pending;
    StoreWriter::Job job = [lists = m_lists, cache = m_cache, twins = burst.twins, asked = ++m_lists->asked,
                            collection = m_collection, listId, folderPath = m_collection.folderPath(listId), path,
                            newPath, bytes = kept.content, uid = reading.uid, folder,
                            outcome](JsonStoreFile &, QString *error) {
        std::lock_guard<std::mutex> lock(lists->mutex);
        if (lists->wentBefore(listId, asked, folderPath, folder))
            return true; // its list went
        QString target = path.isEmpty() ? newPath : path;
        const QFileInfo there(target);
        if (there.exists() || there.isSymLink()) {
            const OutsideFile::Read read = OutsideFile::whole(target, fileLimit);
            if (read.ok() && read.bytes == bytes) {
                outcome->landed = true; // put back already (by a sync, or another click)
                return true;
            }
            if (read.status == OutsideFile::Read::failed) {
                outcome->unread = QStringLiteral("%1 (%2)").arg(there.fileName(), read.error);
                return true;
            }
            target = newPath;
        }
        if (!uid.isEmpty()) {
            switch (twins->find(collection, listId, uid, *cache, lists->looks)) {
            case Twins::Found::held:
                outcome->held = true;
                return true;
            case Twins::Found::unknown:
                outcome->unread = twins->unreadable;
                return true;
            case Twins::Found::none:
                break;
            }
        }
        if (!AtomicFile::write(target, bytes, error))
            return false;
        twins->wrote(QFileInfo(target).fileName(), uid);
        outcome->landed = true;
        return true;
    };
    m_writes.apply(path.isEmpty() ? newPath : path, std::move(job),
                   [this, listId, id = kept.id(), outcome, done = std::move(done)](bool written) {
                       if (const auto it = m_bursts.find(listId); it != m_bursts.end() && --it->pending == 0)
                           m_bursts.erase(it);
                       if (written && !outcome->unread.isEmpty()) {
                           Log::write(QStringLiteral("reminder %1 was not restored: %2 could not be read and may "
                                                     "hold it already")
                                          .arg(id, outcome->unread));
                           done(Restored::unknown);
                           return;
                       }
                       done(outcome->held                ? Restored::alreadyInList
                            : written && outcome->landed ? Restored::back
                                                         : Restored::failed);
                   });
}

std::optional<QString> VdirReminderSource::createList(const QString &title)
{
    // Writing its name makes the folder (0700), on the pool; the name is the answer at once.
    const std::optional<QString> name = m_collection.newFolderName();
    if (name)
        writeIntoList(*name, m_collection.displayNamePath(*name), VdirCollection::displayNameBytes(title),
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
    m_writes.apply(path, [collection = m_collection, listId, lists = m_lists, asked = ++m_lists->asked](JsonStoreFile &,
                                                                                                        QString *) {
        std::lock_guard<std::mutex> lock(lists->mutex);
        if (collection.trashFolder(listId))
            lists->deletedAt.insert(listId, asked);
        else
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

int VdirReminderSource::restoreLooks() const
{
    return m_lists->looks;
}
