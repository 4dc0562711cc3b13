#pragma once
// A keyring in memory: items by account as bytes, switches to make it unavailable, locked (with
// whether the unlock prompt unlocks), without a default collection (with whether making one is
// allowed) or to refuse writes (with a code), the service's coming and
// going told to the watcher, and a count of every call. It is asked from the thread pool, so it
// waits for the pool before it goes.

#include "SecretStore.h"

#include <QMap>
#include <QPointer>
#include <QThreadPool>
#include <mutex>

class FakeSecretStore final : public SecretStore {
public:
    bool available = true;
    bool locked = false;
    // Whether the user lets the unlock prompt unlock the keyring.
    bool unlockAnswer = true;
    // Writes fail with this code while set; the old item stays, as in one-step replacing.
    std::optional<int> failWrites;
    // A fresh daemon without a default collection: a store asks to make one (the desktop's
    // prompt), which makes it when the user lets it.
    bool hasDefaultCollection = true;
    bool createAnswer = true;

    ~FakeSecretStore() override { QThreadPool::globalInstance()->waitForDone(); }

    static Error gone()
    {
        return {QStringLiteral("g-dbus-error-quark"), 2,
                QStringLiteral("The name org.freedesktop.secrets was not provided by any .service files")};
    }
    static Error isLocked()
    {
        return {QStringLiteral("secret-error"), 2, QStringLiteral("Cannot create an item in a locked collection")};
    }

    Status state() override
    {
        std::lock_guard lock(m_mutex);
        ++looks;
        return {current(), std::nullopt};
    }
    Status unlock() override
    {
        std::lock_guard lock(m_mutex);
        ++prompts;
        if (available && locked && unlockAnswer)
            locked = false;
        return {current(), std::nullopt};
    }
    Read lookup(const QString &account) override
    {
        std::lock_guard lock(m_mutex);
        ++lookups;
        if (!available)
            return {State::unavailable, std::nullopt, gone()};
        if (locked)
            return {State::locked, std::nullopt, std::nullopt};
        if (!items.contains(account))
            return {State::available, std::nullopt, std::nullopt};
        return {State::available, items.value(account), std::nullopt};
    }
    Outcome store(const QString &account, const QByteArray &secret) override
    {
        std::lock_guard lock(m_mutex);
        ++writes;
        if (auto refused = refusal())
            return {false, refused};
        if (!hasDefaultCollection) {
            ++creations;
            if (!createAnswer)
                return {false,
                        Error{QStringLiteral("g-dbus-error-quark"), 19,
                              QStringLiteral("No such secret collection at path: /")},
                        true};
            hasDefaultCollection = true;
        }
        items.insert(account, secret);
        return {true, std::nullopt};
    }
    Outcome clear(const QString &account) override
    {
        std::lock_guard lock(m_mutex);
        ++writes;
        if (auto refused = refusal())
            return {false, refused};
        items.remove(account);
        return {true, std::nullopt};
    }
    void reset() override
    {
        std::lock_guard lock(m_mutex);
        ++resets;
    }
    void watch(QObject *context, std::function<void(Change)> changed) override
    {
        m_context = context;
        m_changed = std::move(changed);
        ++watches;
    }

    // The daemon goes away (killed) or comes back (started), as the bus tells the watcher.
    void vanish()
    {
        available = false;
        tell(Change::vanished);
    }
    void appear()
    {
        available = true;
        tell(Change::appeared);
    }
    // Locked or unlocked elsewhere (the desktop's own prompt, the screen lock), as the
    // collection's Locked property tells the watcher.
    void setLockedElsewhere(bool lockedNow)
    {
        locked = lockedNow;
        tell(lockedNow ? Change::locked : Change::collectionChanged);
    }
    void tell(Change change)
    {
        if (m_context && m_changed)
            m_changed(change);
    }

    QMap<QString, QByteArray> items;
    int lookups = 0;
    int writes = 0;
    int looks = 0;
    int prompts = 0;
    int resets = 0;
    int watches = 0;
    int creations = 0;

private:
    State current() const
    {
        if (!available)
            return State::unavailable;
        return locked ? State::locked : State::available;
    }
    std::optional<Error> refusal() const
    {
        if (!available)
            return gone();
        if (locked)
            return isLocked();
        if (failWrites)
            return Error{QStringLiteral("secret-error"), *failWrites, QStringLiteral("refused")};
        return std::nullopt;
    }

    std::mutex m_mutex;
    QPointer<QObject> m_context;
    std::function<void(Change)> m_changed;
};
