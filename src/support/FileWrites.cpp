#include "FileWrites.h"

#include <QFileInfo>

#include <algorithm>
#include <utility>
#include <vector>

struct FileWrites::Entry {
    Entry(const QString &key, const Clock &clock, const QString &logName) : writer(key, clock, logName) {}

    StoreWriter writer;
    // The newest state handed over, to hand again after a failure.
    StoreWriter::Job latest;
    // Its content when it is a plain write (bytes) or a removal (empty); none for a job.
    std::optional<std::optional<QByteArray>> content;
    // Callers waiting for the outcome, by the state they handed over.
    std::vector<std::pair<quint64, Done>> waiting;
    bool failed = false;
    // Whether the quit may leave the states not on disk undone: only while each of them (since
    // the disk last held the newest) may be left. A removal that replaced a write still waiting,
    // or followed one under way, would leave the disk at an older state than the one it stood
    // in for, which the next start could read as a change of someone else's.
    bool mayLeave = false;

    bool onDisk() const { return writer.written() >= writer.handedOver(); }
};

FileWrites::FileWrites(Scheduler &scheduler, const Clock &clock, double retryDelay, QString logName)
    : m_scheduler(scheduler), m_clock(clock), m_retryDelay(retryDelay), m_logName(std::move(logName))
{}

FileWrites::~FileWrites() = default;

FileWrites::Entry &FileWrites::entry(const QString &key)
{
    auto found = m_entries.find(key);
    if (found != m_entries.end())
        return *found->second;
    auto made = std::make_unique<Entry>(key, m_clock, m_logName);
    made->writer.whenSettled([this, key] { settled(key); });
    return *m_entries.emplace(key, std::move(made)).first->second;
}

void FileWrites::write(const QString &path, QByteArray bytes, Done done, Folder folder)
{
    StoreWriter::Job job = [bytes, folder](JsonStoreFile &file, QString *error) {
        if (folder == Folder::mustExist && !QFileInfo(QFileInfo(file.path()).absolutePath()).isDir())
            return true; // its folder went, and the file with it
        return file.save(bytes, error);
    };
    hand(path, std::move(job), std::optional<QByteArray>(std::move(bytes)), std::move(done));
}

void FileWrites::write(const QString &path, QByteArray bytes, StoreWriter::Job job, Done done)
{
    hand(path, std::move(job), std::optional<QByteArray>(std::move(bytes)), std::move(done));
}

void FileWrites::remove(const QString &path, Done done)
{
    StoreWriter::Job job = [](JsonStoreFile &file, QString *error) { return AtomicFile::remove(file.path(), error); };
    hand(path, std::move(job), std::optional<QByteArray>(), std::move(done));
}

void FileWrites::remove(const QString &path, StoreWriter::Job job, Done done, AtQuit atQuit)
{
    hand(path, std::move(job), std::optional<QByteArray>(), std::move(done), atQuit);
}

void FileWrites::apply(const QString &key, StoreWriter::Job job, Done done)
{
    hand(key, std::move(job), std::nullopt, std::move(done));
}

void FileWrites::hand(const QString &key, StoreWriter::Job job, std::optional<std::optional<QByteArray>> content,
                      Done done, AtQuit atQuit)
{
    prune();
    Entry &e = entry(key);
    e.latest = job;
    e.content = std::move(content);
    e.mayLeave = atQuit == AtQuit::mayLeave && (e.onDisk() || e.mayLeave);
    e.failed = false;
    e.writer.apply(std::move(job));
    if (done)
        e.waiting.emplace_back(e.writer.handedOver(), std::move(done));
    // A change is the moment to try again what failed before.
    retryFailed();
}

std::optional<std::optional<QByteArray>> FileWrites::pending(const QString &path) const
{
    const auto found = m_entries.find(path);
    if (found == m_entries.end() || found->second->onDisk())
        return std::nullopt;
    return found->second->content;
}

bool FileWrites::hasUnsavedChanges() const
{
    for (const auto &[key, e] : m_entries) {
        if (!e->onDisk())
            return true;
    }
    return false;
}

bool FileWrites::isWriting() const
{
    for (const auto &[key, e] : m_entries) {
        if (!e->onDisk() && !e->failed)
            return true;
    }
    return false;
}

void FileWrites::whenSettled(std::function<void(const QString &key, bool written)> settled)
{
    m_settled = std::move(settled);
}

void FileWrites::settled(const QString &key)
{
    const auto found = m_entries.find(key);
    if (found == m_entries.end())
        return;
    Entry &e = *found->second;
    const quint64 written = e.writer.written();
    std::vector<Done> told;
    std::vector<Done> refused;
    std::erase_if(e.waiting, [&](std::pair<quint64, Done> &w) {
        if (w.first <= written) {
            told.push_back(std::move(w.second));
            return true;
        }
        return false;
    });
    // A write handed over since reports its own outcome.
    const bool idle = !e.writer.isWriting();
    if (idle && !e.onDisk()) {
        e.failed = true;
        for (auto &w : e.waiting)
            refused.push_back(std::move(w.second));
        e.waiting.clear();
        if (!m_retry.isActive())
            m_retry = m_scheduler.after(m_retryDelay, [this] { retryFailed(); });
    }
    const bool onDisk = e.onDisk();
    if (std::none_of(m_entries.begin(), m_entries.end(), [](const auto &item) { return item.second->failed; }))
        m_retry.cancel();
    // Told last: a caller may hand over more, which may end this entry.
    for (Done &done : told)
        done(true);
    for (Done &done : refused)
        done(false);
    if (idle && m_settled)
        m_settled(key, onDisk);
}

void FileWrites::retryFailed()
{
    bool waiting = false;
    for (auto &[key, e] : m_entries) {
        if (!e->failed)
            continue;
        if (e->writer.isWriting()) {
            waiting = true;
            continue;
        }
        e->failed = false;
        e->writer.apply(e->latest);
    }
    if (!waiting)
        m_retry.cancel();
}

bool FileWrites::flush()
{
    m_retry.cancel();
    bool all = true;
    for (auto &[key, e] : m_entries) {
        if (e->onDisk() || e->mayLeave)
            continue;
        e->failed = !e->writer.finishNow(e->latest);
        all = all && !e->failed;
    }
    // Told once all is written: a caller may hand over more.
    std::vector<std::pair<Done, bool>> told;
    for (const auto &[key, e] : m_entries) {
        for (auto &w : e->waiting)
            told.emplace_back(std::move(w.second), e->onDisk());
        e->waiting.clear();
    }
    for (auto &[done, onDisk] : told)
        done(onDisk);
    return all;
}

// A file whose newest state is on disk, with nobody waiting, needs no writer any more.
void FileWrites::prune()
{
    std::erase_if(m_entries, [](const auto &item) {
        const Entry &e = *item.second;
        return e.waiting.empty() && !e.failed && e.onDisk() && !e.writer.isWriting();
    });
}
