/*
 * Saves one document to its file as it changes. changed() marks it dirty and leads to save() at
 * once, after a quiet delay or once per event loop turn; save() encodes the content and hands it
 * to m_writer, whose callbacks schedule retries and answer whenSaved() callers. load() must come
 * first, as nothing is saved before it.
 */
#include "StoreDocument.h"

#include <QMetaObject>
#include <QObject>

#include <algorithm>
#include <vector>

namespace {
// Main thread only, as the documents are.
std::vector<const StoreDocument *> &openDocuments()
{
    static std::vector<const StoreDocument *> documents;
    return documents;
}
}

StoreDocument::StoreDocument(QString path, Scheduler &scheduler, const Clock &clock, Encode encode, Options options)
    : m_scheduler(scheduler),
      m_encode(std::move(encode)),
      m_options(std::move(options)),
      m_writer(std::move(path), clock, m_options.logName)
{
    m_writer.whenWriteFails([this] { writeFailed(); });
    m_writer.whenSettled([this] { writeSettled(); });
    openDocuments().push_back(this);
}

StoreDocument::~StoreDocument()
{
    // The list holds bare pointers, so a document has to leave it before it is gone.
    std::erase(openDocuments(), this);
}

QStringList StoreDocument::openFiles()
{
    QStringList files;
    for (const StoreDocument *document : openDocuments())
        files.append(document->path());
    return files;
}

const QString &StoreDocument::path() const
{
    return m_writer.path();
}

void StoreDocument::load(const Decode &decode)
{
    if (m_loaded)
        return;
    // Set even when decoding fails, so the file is read at most once.
    m_loaded = true;
    const auto bytes = m_writer.loadBytes();
    if (bytes && !decode(*bytes))
        m_writer.markUnreadable();
}

void StoreDocument::markUnreadable()
{
    m_writer.markUnreadable();
}

void StoreDocument::changed()
{
    m_dirty = true;
    if (m_options.perEventLoopTurn) {
        // Three changes in one turn post one call and give one save.
        if (m_turnPosted)
            return;
        if (!m_turn)
            m_turn = std::make_unique<QObject>();
        m_turnPosted = true;
        QMetaObject::invokeMethod(
            m_turn.get(),
            [this] {
                m_turnPosted = false;
                save();
            },
            Qt::QueuedConnection);
    } else if (m_options.saveDelay > 0) {
        // Assigning the handle cancels the earlier timer: with a delay of 0.5 s, changes at 0 and
        // 0.4 s give one save at 0.9 s.
        m_debounce = m_scheduler.after(m_options.saveDelay, [this] { save(); });
    } else {
        save();
    }
}

void StoreDocument::save()
{
    if (!m_loaded || !hasUnsavedChanges())
        return;
    m_debounce.cancel();
    // This write reports its own failure.
    m_retry.cancel();
    m_dirty = false;
    m_writer.save(m_encode(), std::exchange(m_syncFirst, {}));
    for (auto &[generation, done] : m_whenSaved) {
        // 0 marks a caller waiting for content not yet handed over; it now gets the number of this
        // save.
        if (generation == 0)
            generation = m_writer.handedOver();
    }
}

bool StoreDocument::flush()
{
    m_debounce.cancel();
    m_retry.cancel();
    if (!m_loaded || !hasUnsavedChanges()) {
        tellSaved(true, true);
        return true;
    }
    m_dirty = false;
    const bool onDisk = m_writer.saveNow(m_encode(), std::exchange(m_syncFirst, {}));
    tellSaved(true, onDisk);
    return onDisk;
}

void StoreDocument::whenSaved(std::function<void(bool onDisk)> done)
{
    if (!m_loaded) {
        done(false);
        return;
    }
    if (!hasUnsavedChanges()) {
        done(true);
        return;
    }
    m_whenSaved.emplace_back(m_dirty ? 0 : m_writer.handedOver(), std::move(done));
}

void StoreDocument::writeSettled()
{
    tellSaved(false, false);
}

// With written() at 3 and a failed write, callers waiting for 3 hear true, those for 4 hear false,
// and those at 0 stay for the next save. A flush answers everyone with its own result.
void StoreDocument::tellSaved(bool flushed, bool onDisk)
{
    const quint64 written = m_writer.written();
    // A document still on the pool has its own outcome coming.
    const bool failed = !flushed && !m_writer.isWriting() && m_writer.hasUnsavedDocument();
    std::vector<std::pair<std::function<void(bool)>, bool>> told;
    std::erase_if(m_whenSaved, [&](std::pair<quint64, std::function<void(bool)>> &w) {
        if (flushed)
            told.emplace_back(std::move(w.second), onDisk);
        else if (w.first != 0 && w.first <= written)
            told.emplace_back(std::move(w.second), true);
        else if (w.first != 0 && failed)
            told.emplace_back(std::move(w.second), false);
        else
            return false;
        return true;
    });
    // Told last: a caller may change the document again.
    for (auto &[done, saved] : told)
        done(saved);
}

void StoreDocument::syncBeforeSave(const QString &file)
{
    m_syncFirst.append(file);
}

void StoreDocument::writeFailed()
{
    // A save handed over since has its own outcome coming; a flush may have written it meanwhile.
    if (!m_writer.hasUnsavedDocument() || m_writer.isWriting() || hasPendingSave())
        return;
    // The retry encodes again, so it writes the content of that moment, not the bytes that failed.
    m_retry = m_scheduler.after(m_options.retryDelay, [this] { save(); });
}
