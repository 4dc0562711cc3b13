#pragma once

#include "FileWrites.h"
#include "OutsideFile.h"
#include "ReminderSource.h"
#include "VdirCollection.h"

#include <QHash>

#include <memory>

class BackgroundRunner;
class Clock;
class FolderWatcher;
class Scheduler;
class VdirWatcher;

// Reminders kept as VTODO files in vdir lists: each subfolder of the root is a list, each
// "<UID>.ics" in it one reminder, id "<list folder>/<file>". Lists are sorted by title
// (case-insensitive), then folder name; a folder holding none of a list's files (a mount point
// with nothing mounted on it) is a missing list. fetch() reads on the runner and parses only
// files whose modification time or size changed since the last read; a newer fetch makes an
// older one's answer stale (and its read, not begun yet, is skipped), and a stale answer is
// dropped. A file libical cannot read is logged once and never rewritten; one whose read failed
// is no verdict: not cached, read again by the next fetch, shown as last read meanwhile.
// Changes arrive from VdirWatcher (0.5 s).
// Removing reads the file's bytes for the trash and refuses a file it cannot keep; the file goes
// only at discard(), once the trash's record is on disk, and only while it is byte for byte as
// kept (a failed read is no verdict; a discard still waiting at quit is left to the record's mark);
// restoring writes those bytes back under the old name where it is free, and nothing into a list
// where a file holds the task's UID already, UIDs compared as parsed through the fetch's index
// (two files of one UID stop a sync of the list), nor while a file there cannot be read
// (`unknown`). Restores handed over while others into the list are on their way share one look at
// it, brought up to date for each by one read of the folder's entries. All read the files on the
// pool.
// A write into a list and the list's move to the trash hold one lock, so the write lands before
// the move (and goes to the trash with the list) or finds the list gone; it never brings the
// folder back.
// Adding, ticking, removing, restoring, a new list (its folder made by writing its "displayname") and
// a deleted list's move to the trash are done off the main thread through FileWrites (one file's
// writes in order, the newest winning, a failure tried again, all written by flush() at quit);
// the answer is given at once, as the file will be, but for an add: its task is told once it
// landed, and one that could not be written is given up rather than written later. Ticking
// reads a file's pending content first, else the bytes the last fetch read (then the pool ticks
// the file as it finds it), and a fetch asked while a write is on its way reads once the writes
// settled (one that overlapped a write is made again), so
// what is shown follows what was asked; each settled write sends changed(), so a write that
// failed shows as the disk has it.
class VdirReminderSource final : public ReminderSource {
    Q_OBJECT
public:
    VdirReminderSource(QString root, FolderWatcher &folders, Scheduler &scheduler, const Clock &clock,
                       std::shared_ptr<BackgroundRunner> runner, QObject *parent = nullptr);
    ~VdirReminderSource() override;

    bool checkAccess() override;
    void fetch(std::function<void(ReminderSnapshot)> done) override;
    void startWatching() override;
    bool isWatching() const override;

    bool add(const QString &listId, const QString &title, const std::optional<QDateTime> &due,
             std::function<void(bool landed)> landed = {}) override;
    std::optional<bool> toggle(const QString &id) override;
    void remove(const QString &id, qint64 keepLimit, Removed done) override;
    void discard(const KeptReminder &kept, std::function<void(Discarded)> done) override;
    void restore(const KeptReminder &kept, const QString &listId, std::function<void(Restored)> done) override;
    std::optional<QString> createList(const QString &title) override;
    bool deleteList(const QString &listId) override;
    QString folder() const override;
    bool flush() override;

    // The writes of the reminders' files (the kill -9 case writes through them too).
    FileWrites &writes() { return m_writes; }

    // Files parsed by all fetches so far (a file read again unchanged does not count).
    int parseCount() const;
    const VdirCollection &collection() const { return m_collection; }

    // "<folder>/<file>" split into its two names; nothing unless both pass VdirCollection's checks.
    static std::optional<std::pair<QString, QString>> splitId(const QString &id);
    // Files larger than this are not read (a reminder is a few hundred bytes).
    static constexpr qint64 fileLimit = 1 << 20;

    // Full looks at a list (each file's size and time) restores made to rule out a second file
    // of a task; restores handed over together share one.
    int restoreLooks() const;

    struct Cache;
    struct Lists;
    struct Twins;

private:
    // The item as the writes on their way leave it, else as the last fetch read it.
    std::optional<QByteArray> knownItem(const QString &id, const QString &path) const;
    // A list being made: its name is on its way and its folder not there yet.
    bool isBeingMade(const QString &listId) const;
    // Given the file as the pool finds it, what to write instead of the planned bytes; nothing
    // writes nothing. A file that fails to read is not handed over: the write fails (retried).
    using Rebase = std::function<std::optional<QByteArray>(const OutsideFile::Read &onDisk)>;
    // Whether a write that failed stays pending and is tried again (a change to an item the user
    // sees), or is given up at once (a new item: the user, told, adds it again).
    enum class Tries { untilWritten, once };
    // Writes `bytes` into the list's folder, never into one deleted meanwhile; `landed` (when
    // given) tells whether they did, or whether a newer state of the file took over from them.
    // A write given up is logged under `named` (what the user knows it by) and its path.
    void writeIntoList(const QString &listId, const QString &path, QByteArray bytes, FileWrites::Folder folder,
                       std::function<void(bool landed)> landed = {}, Rebase rebase = {},
                       Tries tries = Tries::untilWritten, const QString &named = {});
    // The answer of the fetch numbered `generation`, begun when `settled` writes had settled.
    void answer(quint64 generation, quint64 settled, std::function<void(ReminderSnapshot)> done,
                ReminderSnapshot snapshot, QHash<QString, QByteArray> known);

    VdirCollection m_collection;
    FolderWatcher &m_folders;
    Scheduler &m_scheduler;
    const Clock &m_clock;
    std::shared_ptr<BackgroundRunner> m_runner;
    std::shared_ptr<Cache> m_cache;
    std::shared_ptr<Lists> m_lists;
    // Each task's bytes as the newest fetch read them, by id: ticking reads no file.
    QHash<QString, QByteArray> m_known;
    std::unique_ptr<VdirWatcher> m_watcher;
    // The restores into a list on their way, sharing what they know of it.
    struct Burst {
        std::shared_ptr<Twins> twins;
        int pending = 0;
    };
    QHash<QString, Burst> m_bursts;
    quint64 m_generation = 0;
    quint64 m_settled = 0; // writes the pool was done with
    // A fetch whose reading overlapped writes still on their way: made again once they settle.
    std::function<void(ReminderSnapshot)> m_fetchAfterWrites;
    FileWrites m_writes;
};
