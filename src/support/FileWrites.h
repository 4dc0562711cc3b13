#pragma once

#include "Scheduler.h"
#include "StoreWriter.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class Clock;

// The writes of many files (a folder of items, the files an installer edits), off the main
// thread: each file has its own StoreWriter, so writes of one file land in order, one at a time,
// a newer state replacing one still waiting (a removal is a state too), and the files of a
// folder do not wait for each other. What StoreDocument adds for one file it adds here for
// all: a failed write stays pending and is tried again at the next change (of any file here),
// `retryDelay` after it failed (on the Scheduler) and by flush() at quit, the one synchronous
// write. A caller that shows the outcome passes `done`, told once on the main thread.
// Main thread only.
class FileWrites {
public:
    static constexpr double defaultRetryDelay = 15;
    // True when this state (or a newer one of the same file) got to disk; false when the
    // writer's try failed (the state stays pending and is tried again).
    using Done = std::function<void(bool written)>;

    // A failed write is logged as "saving <logName> failed: <why>" (with its path when empty),
    // once per cause and file.
    FileWrites(Scheduler &scheduler, const Clock &clock, double retryDelay = defaultRetryDelay, QString logName = {});
    ~FileWrites();
    FileWrites(const FileWrites &) = delete;
    FileWrites &operator=(const FileWrites &) = delete;

    // Whether a write makes the file's missing folders (0700) or, when its folder is gone
    // meanwhile (a list deleted), has nothing left to do.
    enum class Folder { make, mustExist };
    // The file's new content, written atomically (AtomicFile::write).
    void write(const QString &path, QByteArray bytes, Done done = {}, Folder folder = Folder::make);
    // A write of `bytes` made by `job`, which may find on the pool that they are no longer wanted
    // (and hold what it must while it writes); pending() shows the bytes meanwhile.
    void write(const QString &path, QByteArray bytes, StoreWriter::Job job, Done done = {});
    // The file goes (already gone counts as done).
    void remove(const QString &path, Done done = {});
    // Whether flush() at quit writes a state still waiting, or may leave it undone (its done
    // told false): a removal whose record finishes it at the next start need not hold the quit.
    // It is left only when no other state of the file is still on its way: one handed over
    // after a write not yet on disk is made at quit, after that write.
    enum class AtQuit { write, mayLeave };
    // A removal made by `job`, which may find on the pool that the file is to stay; pending()
    // shows a removal meanwhile.
    void remove(const QString &path, StoreWriter::Job job, Done done, AtQuit atQuit = AtQuit::write);
    // A write made by `job` on the pool, ordered with the other states of `key`: for a change
    // that spans files which must land in order (a backup before the file it keeps).
    void apply(const QString &key, StoreWriter::Job job, Done done = {});

    // The newest state handed over for `path` while it is not on disk yet: its bytes, or an
    // empty optional for a removal; nothing when the disk holds the newest state. So a reader
    // on the main thread sees its own writes.
    std::optional<std::optional<QByteArray>> pending(const QString &path) const;
    // Something handed over is not on disk yet: waiting, being written, or failed.
    bool hasUnsavedChanges() const;
    // Something handed over is waiting or being written (a failed write waiting for its retry
    // is not).
    bool isWriting() const;
    // A failed write waiting to be tried again.
    bool isRetrying() const { return m_retry.isActive(); }
    // At quit: writes every pending state on the calling thread; a write the pool has under way
    // is waited for, not run again; a state that may be left is neither written nor waited for.
    // True when everything but what was left is on disk.
    bool flush();
    // Each time the pool is done with a file: its key and whether its newest state is on disk
    // (the owner may read back what it shows). Main thread.
    void whenSettled(std::function<void(const QString &key, bool written)> settled);

private:
    struct Entry;
    Entry &entry(const QString &key);
    void hand(const QString &key, StoreWriter::Job job, std::optional<std::optional<QByteArray>> content, Done done,
              AtQuit atQuit = AtQuit::write);
    void settled(const QString &key);
    void retryFailed();
    void prune();

    Scheduler &m_scheduler;
    const Clock &m_clock;
    double m_retryDelay;
    QString m_logName;
    std::map<QString, std::unique_ptr<Entry>> m_entries;
    std::function<void(const QString &, bool)> m_settled;
    TaskHandle m_retry;
};
