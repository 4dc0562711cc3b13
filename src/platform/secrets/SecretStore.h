#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The desktop's secret store, one item per account of ours. Every call but `watch` may block (a
// D-Bus round trip, an unlock prompt), so callers keep it off the main thread; any thread.
class SecretStore {
public:
    // Whether secrets can be read and written now: a locked keyring holds them but gives none
    // until it is unlocked; an unavailable one has no service to ask.
    enum class State { available, locked, unavailable };

    // Why a call failed, as the service (GLib) said it: never holds a secret.
    struct Error {
        QString domain;
        int code = 0;
        QString message;
        // "<domain> <code>: <message>", for a log line.
        QString text() const;
        // The message alone, one line of at most 240 characters, for the user.
        QString brief() const;
    };
    struct Status {
        State state = State::available;
        std::optional<Error> error;
    };
    struct Read {
        State state = State::available;
        // Set only while available and an item exists.
        std::optional<QByteArray> secret;
        std::optional<Error> error;
    };
    // What a write did.
    struct Outcome {
        bool ok = false;
        std::optional<Error> error;
        // The service has no default collection to keep it in, and making one was refused (the
        // prompt dismissed, or no desktop to show it on).
        bool noDefaultCollection = false;
    };
    // What `watch` reports: the service's bus name gained or lost its owner, a collection
    // changed (unlocked elsewhere, or any other change), or a collection was locked (the screen
    // lock, another program): what was read from it may no longer be used.
    enum class Change { appeared, vanished, collectionChanged, locked };

    virtual ~SecretStore() = default;

    // Whether the service is there (running or startable) and whether what we need is locked.
    // Never prompts.
    virtual Status state() = 0;
    // Asks the service to unlock what we need; the desktop prompts the user. The state after.
    virtual Status unlock() = 0;
    // The account's item; never prompts: a locked item reads as `locked` without bytes.
    virtual Read lookup(const QString &account) = 0;
    // Replaces the account's item in one step: when it fails the old item is still there. A
    // service without a default collection is asked to make one first (the desktop prompts).
    virtual Outcome store(const QString &account, const QByteArray &secret) = 0;
    // Removes the account's item; having none is no failure.
    virtual Outcome clear(const QString &account) = 0;
    // Drops what was made for an earlier owner of the service, so the next call talks to the
    // current one.
    virtual void reset() {}
    // Main thread only: `changed` runs on the main thread on every change of the service until
    // `context` is gone.
    virtual void watch(QObject *context, std::function<void(Change)> changed) = 0;
};
