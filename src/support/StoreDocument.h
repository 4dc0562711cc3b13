#pragma once

#include "Scheduler.h"
#include "StoreWriter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class Clock;
class QObject;

// How a StoreDocument saves (outside the class: GCC refuses a nested one with defaults as a
// default argument of the class's own constructor).
struct StoreDocumentOptions {
    // Names the file in a failed save's log line; its path when empty.
    QString logName;
    // Seconds from the last change to its save; 0 hands each change to the writer at once.
    double saveDelay = 0;
    // Instead of a delay: the changes of one event-loop turn make one save, on the next turn.
    bool perEventLoopTurn = false;
    // Seconds from a failed save to the next try.
    static constexpr double defaultRetryDelay = 15;
    double retryDelay = defaultRetryDelay;

    static StoreDocumentOptions atOnce(QString logName) { return delayed(0, std::move(logName)); }
    static StoreDocumentOptions delayed(double seconds, QString logName = {})
    {
        StoreDocumentOptions options;
        options.logName = std::move(logName);
        options.saveDelay = seconds;
        return options;
    }
    static StoreDocumentOptions oncePerEventLoopTurn(QString logName = {})
    {
        StoreDocumentOptions options;
        options.logName = std::move(logName);
        options.perEventLoopTurn = true;
        return options;
    }
};

// The one way a store owns its file. A store holds one (composition: models are never
// subclassed), tells it when its document changed and how to encode it, and it does the rest:
// - load(decode) reads the file once. A file that is no regular file, is over
//   JsonStoreFile::sizeLimit or that `decode` refuses is logged with why when loaded and set
//   aside as "<name>.unreadable-<yyyyMMdd-HHmmss>" before the first save.
// - changed() marks the document dirty and saves it `saveDelay` after the last change (0: with
//   the change; or once per event-loop turn), through StoreWriter on the thread pool, where the
//   newest document wins, so the main thread never waits for the disk.
// - A failed save is logged ("saving <logName> failed: <why>", once per cause), stays unsaved and
//   is tried again at the next change and `retryDelay` after it failed, through the Scheduler.
// - flush() at quit writes what is pending on the calling thread: the one synchronous write.
// Nothing is written before load() nor without a change since the last save, so a quit before
// (or without) a load, or with nothing changed, leaves the file byte for byte as it was.
// Main thread only.
class StoreDocument {
public:
    static constexpr double defaultRetryDelay = StoreDocumentOptions::defaultRetryDelay;

    using Options = StoreDocumentOptions;
    // The document's bytes as they are now, made on the main thread (cheap next to the write).
    using Encode = std::function<QByteArray()>;
    // True when the bytes are a document the store can use.
    using Decode = std::function<bool(const QByteArray &bytes)>;

    StoreDocument(QString path, Scheduler &scheduler, const Clock &clock, Encode encode, Options options = {});
    ~StoreDocument();
    StoreDocument(const StoreDocument &) = delete;
    StoreDocument &operator=(const StoreDocument &) = delete;

    const QString &path() const;

    // The first call reads the file and hands its bytes to `decode` (not called when the file is
    // missing or unreadable); later calls do nothing.
    void load(const Decode &decode);
    bool isLoaded() const { return m_loaded; }
    // For a decode that keeps what it could read, but not all of the file: it is set aside before
    // the first save all the same, so nothing this version cannot read is lost.
    void markUnreadable();

    // The document changed: dirty, and saved after the delay (a later change restarts it).
    void changed();
    // Dirty without a save of its own: the next changed(), save() or flush() writes it.
    void markDirty() { m_dirty = true; }
    // Hands the document to the writer now when it is loaded and dirty, or its last save failed.
    void save();
    // At quit: writes what is pending, on the calling thread. True when nothing was pending or
    // the document got to disk; a failure stays pending.
    bool flush();

    // `done` is told on this thread once the document as it is now is on disk (true; a newer
    // one on disk counts) or its write failed (false; it stays pending and is retried), so
    // what must not go before it does (a file the document keeps) can follow it. A flush tells
    // its own outcome. Nothing is told once the document is gone.
    void whenSaved(std::function<void(bool onDisk)> done);

    // A file the next document names, written without waiting for the disk
    // (AtomicFile::writeNew): it is synced before that document is written.
    void syncBeforeSave(const QString &file);

    bool isDirty() const { return m_dirty; }
    // A change waiting for its delay (or its event-loop turn).
    bool hasPendingSave() const { return m_debounce.isActive() || m_turnPosted; }
    // A change not on disk: dirty, being written, or its write failed.
    bool hasUnsavedChanges() const { return m_dirty || m_writer.hasUnsavedDocument(); }
    bool isWriting() const { return m_writer.isWriting(); }
    // A failed save waiting to be tried again.
    bool isRetrying() const { return m_retry.isActive(); }

    // The files of every StoreDocument alive, in the order they were made: what the kill -9
    // table (crashSafetyStores) must cover, each file once.
    static QStringList openFiles();

private:
    void writeFailed();
    void writeSettled();
    // Tells each caller of whenSaved whose document the last write covered (or a flush: all).
    void tellSaved(bool flushed, bool onDisk);

    Scheduler &m_scheduler;
    Encode m_encode;
    Options m_options;
    StoreWriter m_writer;
    QStringList m_syncFirst;
    bool m_loaded = false;
    bool m_dirty = false;
    bool m_turnPosted = false;
    std::unique_ptr<QObject> m_turn;
    TaskHandle m_debounce;
    TaskHandle m_retry;
    // whenSaved callers by the document they wait for (0: the next one handed over).
    std::vector<std::pair<quint64, std::function<void(bool)>>> m_whenSaved;
};
