#pragma once

#include <QString>

#include <optional>

class SecretStore;

// The program's secrets as text: the language-model key and the code-hosting token, each an
// item of the desktop's keyring under our service name. Blocks like the store under it.
class Secrets {
public:
    static constexpr const char *service = "com.brenlow.halyn";
    static constexpr const char *llmKeyAccount = "llmKey";
    static constexpr const char *gitHubTokenAccount = "githubToken";

    explicit Secrets(SecretStore &store) : m_store(store) {}

    // The account's secret; nothing when there is none, the store cannot be asked, or the
    // bytes are not UTF-8. Never logs.
    std::optional<QString> get(const QString &account) const;
    // Replaces the account's secret; an empty value removes it. True when the store now holds
    // exactly that; a failure is logged (with the store's code, never the secret) and keeps
    // the old secret.
    bool set(const QString &value, const QString &account);
    bool isAvailable() const;

private:
    SecretStore &m_store;
};
