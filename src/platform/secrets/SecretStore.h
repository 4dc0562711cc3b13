#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The desktop's secret store, one item per account of ours. Every call may block (a D-Bus
// round trip, perhaps an unlock prompt), so callers keep it off the main thread; any thread.
class SecretStore {
public:
    // What a write did: `code` is the store's own error code when it failed.
    struct Outcome {
        bool ok = false;
        int code = 0;
    };

    virtual ~SecretStore() = default;

    // Whether a secret service is there to ask at all (Settings says why its fields are off).
    virtual bool isAvailable() = 0;
    // The item's bytes; nothing when there is no item or the store cannot be asked.
    virtual std::optional<QByteArray> lookup(const QString &account) = 0;
    // Replaces the account's item in one step: when it fails the old item is still there.
    virtual Outcome store(const QString &account, const QByteArray &secret) = 0;
    // Removes the account's item; having none is no failure.
    virtual Outcome clear(const QString &account) = 0;
};
