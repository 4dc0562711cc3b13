#include "StoreWriter.h"

#include "Log.h"

#include <QMetaObject>
#include <QMutex>
#include <QWaitCondition>
#include <QObject>

#include <atomic>
#include <QThreadPool>

struct StoreWriter::Shared {
    Shared(QString path, const Clock &clock, QString logName)
        : file(std::move(path), clock), logName(std::move(logName))
    {}

    QMutex fileMutex; // file, tried
    JsonStoreFile file;
    const QString logName;
    quint64 tried = 0;
    QString failure; // of the last write, when it failed
    std::atomic<quint64> written = 0; // read without waiting for a write under way

    mutable QMutex queueMutex; // the four below
    Job queued;
    QStringList queuedSyncFirst;
    quint64 queuedGeneration = 0;
    bool running = false;
    bool writing = false; // a document taken from the queue is being written
    QWaitCondition idle; // woken, with queueMutex, when running or writing ends

    QMutex notifyMutex; // the three below; the receiver is deleted only with it held
    QObject *receiver = nullptr;
    std::function<void()> failed;
    std::function<void()> settled;

    void notify(bool lastFailed)
    {
        QMutexLocker lock(&notifyMutex);
        if (receiver && failed && lastFailed)
            QMetaObject::invokeMethod(receiver, failed, Qt::QueuedConnection);
        if (receiver && settled)
            QMetaObject::invokeMethod(receiver, settled, Qt::QueuedConnection);
    }

    // With fileMutex held.
    bool write(quint64 generation, const Job &job, const QStringList &syncFirst)
    {
        tried = generation;
        for (const QString &path : syncFirst)
            AtomicFile::syncToDisk(path);
        QString error;
        if (!job(file, &error)) {
            // Once per cause: a full disk under a burst of changes would log every one of them.
            if (error != failure)
                Log::write(
                    QStringLiteral("saving %1 failed: %2").arg(logName.isEmpty() ? file.path() : logName, error));
            failure = error;
            return false;
        }
        failure.clear();
        written = generation;
        return true;
    }

    void drain()
    {
        bool lastFailed = false;
        for (;;) {
            Job job;
            QStringList syncFirst;
            quint64 generation = 0;
            {
                QMutexLocker lock(&queueMutex);
                if (std::exchange(writing, false))
                    idle.wakeAll();
                if (queuedGeneration == 0) {
                    running = false;
                    idle.wakeAll();
                    lock.unlock();
                    // Told only once the pool is done with the file, so the owner sees it idle.
                    notify(lastFailed);
                    return;
                }
                job = std::move(queued);
                syncFirst = std::exchange(queuedSyncFirst, {});
                generation = std::exchange(queuedGeneration, 0);
                writing = true;
            }
            QMutexLocker lock(&fileMutex);
            // Passed over when a write at quit already took a newer document.
            lastFailed = generation > tried && !write(generation, job, syncFirst);
        }
    }
};

StoreWriter::StoreWriter(QString path, const Clock &clock, QString logName)
    : m_shared(std::make_shared<Shared>(std::move(path), clock, std::move(logName)))
{}

const QString &StoreWriter::path() const
{
    return m_shared->file.path();
}

StoreWriter::~StoreWriter()
{
    // What was handed over reaches the file before the writer goes, so a store that is gone
    // leaves no write behind in a folder its owner may remove next. Only a write under way is
    // waited for; at quit flush() has already written.
    {
        QMutexLocker lock(&m_shared->queueMutex);
        while (m_shared->running)
            m_shared->idle.wait(&m_shared->queueMutex);
    }
    // A write still under way may want to report; it must find no receiver once this is gone.
    QMutexLocker lock(&m_shared->notifyMutex);
    m_shared->receiver = nullptr;
    m_shared->failed = nullptr;
    m_shared->settled = nullptr;
    m_receiver.reset();
}

void StoreWriter::whenWriteFails(std::function<void()> failed)
{
    if (!m_receiver)
        m_receiver = std::make_unique<QObject>();
    QMutexLocker lock(&m_shared->notifyMutex);
    m_shared->receiver = m_receiver.get();
    m_shared->failed = std::move(failed);
}

void StoreWriter::whenSettled(std::function<void()> settled)
{
    if (!m_receiver)
        m_receiver = std::make_unique<QObject>();
    QMutexLocker lock(&m_shared->notifyMutex);
    m_shared->receiver = m_receiver.get();
    m_shared->settled = std::move(settled);
}

std::optional<QByteArray> StoreWriter::loadBytes()
{
    QMutexLocker lock(&m_shared->fileMutex);
    return m_shared->file.loadBytes();
}

void StoreWriter::markUnreadable()
{
    QMutexLocker lock(&m_shared->fileMutex);
    m_shared->file.markUnreadable();
}

namespace {
StoreWriter::Job saving(QByteArray bytes)
{
    return [bytes = std::move(bytes)](JsonStoreFile &file, QString *error) { return file.save(bytes, error); };
}
}

void StoreWriter::save(QByteArray bytes, QStringList syncFirst)
{
    enqueue(saving(std::move(bytes)), std::move(syncFirst));
}

void StoreWriter::apply(Job job)
{
    enqueue(std::move(job), {});
}

void StoreWriter::enqueue(Job job, QStringList syncFirst)
{
    const quint64 generation = ++m_generation;
    QMutexLocker lock(&m_shared->queueMutex);
    m_shared->queued = std::move(job);
    // The replaced document's files may be named by this one too.
    m_shared->queuedSyncFirst.append(std::move(syncFirst));
    m_shared->queuedGeneration = generation;
    if (m_shared->running)
        return;
    m_shared->running = true;
    QThreadPool::globalInstance()->start([shared = m_shared] { shared->drain(); });
}

bool StoreWriter::saveNow(QByteArray bytes, const QStringList &syncFirst)
{
    return applyNow(saving(std::move(bytes)), syncFirst);
}

bool StoreWriter::applyNow(const Job &job, const QStringList &syncFirst)
{
    const quint64 generation = ++m_generation;
    QStringList files = syncFirst;
    {
        // Files of a document still waiting, which this one replaces.
        QMutexLocker lock(&m_shared->queueMutex);
        files.append(std::exchange(m_shared->queuedSyncFirst, {}));
    }
    QMutexLocker lock(&m_shared->fileMutex);
    return m_shared->write(generation, job, files);
}

bool StoreWriter::finishNow(const Job &again)
{
    Job job;
    QStringList syncFirst;
    quint64 generation = 0;
    {
        QMutexLocker lock(&m_shared->queueMutex);
        // What waits is written here; what the pool writes now is waited for, never run twice
        // (a job need not be one that may run again: a removal that keeps what it removed).
        job = std::move(m_shared->queued);
        syncFirst = std::exchange(m_shared->queuedSyncFirst, {});
        generation = std::exchange(m_shared->queuedGeneration, 0);
        while (m_shared->writing)
            m_shared->idle.wait(&m_shared->queueMutex);
    }
    if (generation == 0) {
        if (!hasUnsavedDocument())
            return true;
        // The newest document failed: tried once more.
        job = again;
        generation = m_generation;
    }
    QMutexLocker lock(&m_shared->fileMutex);
    return m_shared->write(generation, job, syncFirst);
}

quint64 StoreWriter::written() const
{
    return m_shared->written;
}

bool StoreWriter::hasUnsavedDocument() const
{
    return m_shared->written < m_generation;
}

bool StoreWriter::isWriting() const
{
    QMutexLocker lock(&m_shared->queueMutex);
    return m_shared->running;
}
