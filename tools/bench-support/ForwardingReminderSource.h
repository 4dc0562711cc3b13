/*
 * Stands in front of another reminder source and hands each call and its result through unchanged,
 * so a subclass replaces just the call it wants to measure. Change notices travel the opposite
 * way, from the inner source to whoever listens here.
 */
#pragma once

#include "ReminderSource.h"

// A bench's view of the program's reminder source: every call goes to `inner`; a bench overrides
// fetch() to time or count the reads the store takes.
class ForwardingReminderSource : public ReminderSource {
public:
    // Holds a reference and owns nothing: `inner` must outlive this object.
    explicit ForwardingReminderSource(ReminderSource &inner) : m_inner(inner)
    {
        // Signal to signal: without it, a listener connected to the wrapper would never hear of a
        // change in the inner source.
        connect(&inner, &ReminderSource::changed, this, &ReminderSource::changed);
    }
    bool checkAccess() override { return m_inner.checkAccess(); }
    void fetch(std::function<void(ReminderSnapshot)> done) override { m_inner.fetch(std::move(done)); }
    void startWatching() override { m_inner.startWatching(); }
    bool isWatching() const override { return m_inner.isWatching(); }
    // The default is repeated because C++ takes default arguments from the static type of the
    // call, not from the overridden method.
    bool add(const QString &l, const QString &t, const std::optional<QDateTime> &d,
             std::function<void(bool)> landed = {}) override
    {
        return m_inner.add(l, t, d, std::move(landed));
    }
    std::optional<bool> toggle(const QString &id) override { return m_inner.toggle(id); }
    void remove(const QString &id, qint64 keepLimit, Removed done) override
    {
        m_inner.remove(id, keepLimit, std::move(done));
    }
    void discard(const KeptReminder &kept, std::function<void(Discarded)> done) override
    {
        m_inner.discard(kept, std::move(done));
    }
    void restore(const KeptReminder &kept, const QString &listId, std::function<void(Restored)> done) override
    {
        m_inner.restore(kept, listId, std::move(done));
    }
    std::optional<QString> createList(const QString &title) override { return m_inner.createList(title); }
    bool deleteList(const QString &id) override { return m_inner.deleteList(id); }
    QString folder() const override { return m_inner.folder(); }
    bool flush() override { return m_inner.flush(); }

protected:
    // Protected so that an overriding fetch() can still reach the real source.
    ReminderSource &m_inner;
};
