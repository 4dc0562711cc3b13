#pragma once

#include "AtomicFile.h"

#include <QByteArray>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class QObject;

// A store's file, written off the main thread: the atomic write and its fsync take milliseconds
// on an idle disk and far longer on a busy one, and the main thread must not wait for them.
// save() hands the newest document to the thread pool, where one write of the file runs at a
// time; a document handed over while one is written replaces the one still waiting, so a burst
// of saves costs at most one more write, and an older document never lands over a newer one.
// saveNow() (at quit) writes on the calling thread once the write under way is done. The writer's end
// waits for writes under way, so none outlives it. A write
// that fails leaves the document unsaved until a later save gets it to disk. The file is read
// (loadBytes) before the first save; an unreadable one is set aside then, as JsonStoreFile does.
// A document may also be the file's removal, or a job that writes it (and files that must land
// before or with it) on the pool: FileWrites keeps many files' writers this way.
// Main thread only (the pool touches only the shared writer).
class StoreWriter {
public:
    // Writes the file's newest state on the pool; false (and why) when it did not get to disk.
    using Job = std::function<bool(JsonStoreFile &file, QString *error)>;

    // A failed write is logged as "saving <logName> failed: <why>" when logName is given.
    StoreWriter(QString path, const Clock &clock, QString logName = {});
    ~StoreWriter();

    const QString &path() const;
    std::optional<QByteArray> loadBytes();
    void markUnreadable();

    // `syncFirst`: files the document names that were written without waiting for the disk
    // (AtomicFile::writeNew); they are synced before the document is written, so a document on
    // disk never names a file whose content is not (files gone meanwhile are passed over).
    void save(QByteArray bytes, QStringList syncFirst = {});
    // A document written by `job` on the pool, as save() writes bytes.
    void apply(Job job);
    // True once the newest document is on disk.
    bool saveNow(QByteArray bytes, const QStringList &syncFirst = {});
    // At quit, on the calling thread: the newest document handed over gets to disk. A write the
    // pool has under way is waited for and never run again; one still waiting is written here;
    // when the newest failed, `again` (its job) is tried once more. True once it is on disk.
    bool finishNow(const Job &again);
    // The last document handed over, and the newest one on disk (0: none yet), to tell which
    // of them a settled write covered.
    quint64 handedOver() const { return m_generation; }
    quint64 written() const;
    // A document handed over that is not on disk yet: waiting, being written, or failed.
    bool hasUnsavedDocument() const;
    // True while the pool has a write of this file waiting or running.
    bool isWriting() const;
    // `failed` runs on this thread's event loop after a write on the pool failed with nothing
    // newer left to write (a newer document reports its own outcome). Never after the writer
    // is gone. Set before the first save.
    void whenWriteFails(std::function<void()> failed);
    // `settled` runs on this thread's event loop each time the pool is done with the file,
    // whether its last write succeeded or not. Never after the writer is gone. Set before the
    // first save.
    void whenSettled(std::function<void()> settled);

private:
    void enqueue(Job job, QStringList syncFirst);
    bool applyNow(const Job &job, const QStringList &syncFirst);

    struct Shared;
    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<QObject> m_receiver;
    quint64 m_generation = 0;
};
