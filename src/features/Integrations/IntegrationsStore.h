#pragma once

#include "FeatureRegistry.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class BackgroundRunner;
class SecretStore;
class UserDefaults;

// The integration settings: the language model's base URL and model name and the translation
// engine in the preferences, read at the moment of use; the model's API key and the
// code-hosting token in the keyring, read once per run (off the main thread, on first use) and
// kept here. Settings is the only writer. One change notification, sent by whoever changes a
// value, after the change.
class IntegrationsStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool hasLLM READ hasLLM NOTIFY changed)
    Q_PROPERTY(TranslationEngine translationEngine READ translationEngine WRITE setTranslationEngine NOTIFY changed)
    Q_PROPERTY(QString llmBaseURL READ llmBaseURL NOTIFY changed)
    Q_PROPERTY(QString llmModel READ llmModel NOTIFY changed)
    // False once a look found no secret service: Settings turns its secret fields off and says why.
    Q_PROPERTY(bool secretsAvailable READ secretsAvailable NOTIFY changed)
    Q_PROPERTY(bool secretsLoaded READ secretsLoaded NOTIFY changed)

public:
    enum class TranslationEngine { Cloud, OnDevice, CustomLLM };
    Q_ENUM(TranslationEngine)

    static constexpr const char *baseURLKey = "llmBaseURL";
    static constexpr const char *modelKey = "llmModel";
    static constexpr const char *translationEngineKey = "translationEngine";
    static QString defaultModel() { return QStringLiteral("gpt-4o-mini"); }
    // The build's chat-completions base (an https URL whose path is "/v1").
    static QString defaultBaseURL();

    IntegrationsStore(UserDefaults &defaults, SecretStore &secrets, std::shared_ptr<BackgroundRunner> runner,
                      QObject *parent = nullptr);
    ~IntegrationsStore() override;
    static IntegrationsStore *create(QQmlEngine *engine, QJSEngine *)
    {
        return FeatureRegistry::singleton<IntegrationsStore>(engine);
    }

    // Reads both secrets off the main thread, once; the caches fill on the main thread and the
    // change notification follows. Every reader of a secret or of hasLLM starts it.
    void loadSecrets();
    bool secretsLoaded() const { return m_loaded; }
    bool secretsAvailable() const;
    // Runs `then` on the main thread once the secrets are in (at once when they are), unless
    // `context` is gone first.
    void whenLoaded(QObject *context, std::function<void()> then);

    // Empty while none is stored (or until the secrets are in).
    QString cachedLLMKey() const;
    QString cachedGitHubToken() const;

    bool hasLLM() const;
    static bool hasLLM(const QString &key, const QString &baseURL);
    QString llmBaseURL() const;
    QString llmModel() const;
    TranslationEngine translationEngine() const;
    static TranslationEngine translationEngine(const QString &stored);
    static QString rawValue(TranslationEngine engine);
    void setTranslationEngine(TranslationEngine engine);

    // Settings' side. The text is stored as typed (an empty text too).
    void setLLMBaseURL(const QString &text);
    void setLLMModel(const QString &text);
    // The cache takes the value at once; the keyring write runs off the main thread, in order,
    // and `done` gets its result on the main thread (false: not stored, logged; the keyring
    // keeps its old item and the cache goes back to it).
    using Done = std::function<void(bool stored)>;
    void commitLLMKey(const QString &value, Done done = {});
    void commitGitHubToken(const QString &value, Done done = {});

Q_SIGNALS:
    void changed();

private:
    void commit(const QString &account, const QString &value, Done done);
    void writeNext();
    void settle(const QString &account, const QString &value, bool stored);

    UserDefaults &m_defaults;
    SecretStore &m_secrets;
    std::shared_ptr<BackgroundRunner> m_runner;
    bool m_loading = false;
    bool m_loaded = false;
    bool m_available = true;
    QString m_llmKey;
    QString m_gitHubToken;
    // What the keyring holds as far as this run knows (read, then each write that succeeded).
    QString m_storedLLMKey;
    QString m_storedGitHubToken;
    bool m_llmKeyWritten = false;
    bool m_gitHubTokenWritten = false;
    // Accounts Settings assigned before the keyring answered: the answer does not overwrite them.
    bool m_llmKeyAssigned = false;
    bool m_gitHubTokenAssigned = false;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> m_waiters;
    struct Write {
        QString account;
        QString value;
        Done done;
    };
    std::deque<Write> m_writes;
    bool m_writing = false;
};
