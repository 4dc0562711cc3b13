#pragma once

#include "SecretStore.h"

#include <QString>

#include <optional>

// The program's secrets as text: the language-model key and the code-hosting token, each an
// item of the desktop's keyring under our service name. Blocks like the store under it.
class Secrets {
public:
    static constexpr const char *service = "com.brenlow.halyn";
    static constexpr const char *llmKeyAccount = "llmKey";
    static constexpr const char *gitHubTokenAccount = "githubToken";

    struct Text {
        SecretStore::State state = SecretStore::State::available;
        std::optional<QString> value;
    };

    explicit Secrets(SecretStore &store) : m_store(store) {}

    // The account's secret with the keyring's state; no value when there is none, the keyring
    // is locked or gone, or the bytes are not UTF-8. A failed read is logged with the service's
    // error (never the secret).
    Text read(const QString &account) const;
    // The account's secret; nothing when there is none, the store cannot be asked, or the
    // bytes are not UTF-8.
    std::optional<QString> get(const QString &account) const;
    // Replaces the account's secret; an empty value removes it. True when the store now holds
    // exactly that; a failure is logged (with the service's error domain, code and message,
    // never the secret) and keeps the old secret.
    bool set(const QString &value, const QString &account);
    // The same, with what the store said.
    SecretStore::Outcome write(const QString &value, const QString &account);
    bool isAvailable() const;

private:
    SecretStore &m_store;
};
