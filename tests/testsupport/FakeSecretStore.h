#pragma once
// A keyring in memory: items by account as bytes, a switch to make it unavailable or to
// refuse writes (with a code), and a count of every call. It is asked from the thread pool, so
// it waits for the pool before it goes.

#include "SecretStore.h"

#include <QMap>
#include <QThreadPool>
#include <mutex>

class FakeSecretStore final : public SecretStore {
public:
    bool available = true;
    // Writes fail with this code while set; the old item stays, as in one-step replacing.
    std::optional<int> failWrites;

    ~FakeSecretStore() override { QThreadPool::globalInstance()->waitForDone(); }

    bool isAvailable() override { return available; }
    std::optional<QByteArray> lookup(const QString &account) override
    {
        std::lock_guard lock(m_mutex);
        ++lookups;
        if (!available || !items.contains(account))
            return std::nullopt;
        return items.value(account);
    }
    Outcome store(const QString &account, const QByteArray &secret) override
    {
        std::lock_guard lock(m_mutex);
        ++writes;
        if (!available)
            return {false, 2};
        if (failWrites)
            return {false, *failWrites};
        items.insert(account, secret);
        return {true, 0};
    }
    Outcome clear(const QString &account) override
    {
        std::lock_guard lock(m_mutex);
        ++writes;
        if (!available)
            return {false, 2};
        if (failWrites)
            return {false, *failWrites};
        items.remove(account);
        return {true, 0};
    }

    QMap<QString, QByteArray> items;
    int lookups = 0;
    int writes = 0;

private:
    std::mutex m_mutex;
};
