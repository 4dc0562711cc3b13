#pragma once

#include "SecretStore.h"

// The Secret Service through libsecret (GNOME Keyring, KWallet's bridge, KeePassXC): items of
// the schema "com.brenlow.halyn" with the attributes `service` (our service name) and `account`,
// kept in the default collection. Nothing is ever written to a file of ours.
class LibsecretStore final : public SecretStore {
public:
    Status state() override;
    Status unlock() override;
    Read lookup(const QString &account) override;
    Outcome store(const QString &account, const QByteArray &secret) override;
    Outcome clear(const QString &account) override;
    void reset() override;
    // On the session bus, through QtDBus.
    void watch(QObject *context, std::function<void(Change)> changed) override;
};
