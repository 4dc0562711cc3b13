#pragma once

#include "FeatureRegistry.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class BackgroundRunner;
class NotchViewModel;
class SecretStore;
class UserDefaults;

// The integration settings: the language model's base URL and model name and the translation
// engine in the preferences, read at the moment of use; the model's API key and the
// code-hosting token in the keyring, read off the main thread on first use and kept here, and
// read again whenever the keyring comes back, is unlocked, or a new keyring daemon owns the
// service. The keyring's state is followed on the bus: a locked or vanished keyring is said as
// such, never taken for "no secret", and a keyring locked during the run drops what was read
// from it until it is unlocked and read again. Settings is the only writer. One change notification, sent
// by whoever changes a value, after the change.
class IntegrationsStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool hasLLM READ hasLLM NOTIFY changed)
    Q_PROPERTY(TranslationEngine translationEngine READ translationEngine WRITE setTranslationEngine NOTIFY changed)
    Q_PROPERTY(QString llmBaseURL READ llmBaseURL NOTIFY changed)
    Q_PROPERTY(QString llmModel READ llmModel NOTIFY changed)
    // True while the keyring is open (`keyringState` Available).
    Q_PROPERTY(bool secretsAvailable READ secretsAvailable NOTIFY changed)
    Q_PROPERTY(bool secretsLoaded READ secretsLoaded NOTIFY changed)
    Q_PROPERTY(KeyringState keyringState READ keyringState NOTIFY changed)
    // An unlock asked for and not yet answered (the desktop's prompt may be showing).
    Q_PROPERTY(bool unlocking READ unlocking NOTIFY changed)
    // A call of ours that may show the keyring's prompt is under way: a look that asks to unlock,
    // or a write (a locked keyring, or one without a default keyring, prompts first). A view the
    // user acted in holds the panel open meanwhile, so the answer has somewhere to show. Told
    // apart from `changed`, which stays one notification per change of what the keyring holds.
    Q_PROPERTY(bool prompting READ prompting NOTIFY promptingChanged)
    // The last unlock we asked for left the keyring locked (its prompt cancelled, or none shown).
    Q_PROPERTY(bool unlockRefused READ unlockRefused NOTIFY changed)

public:
    enum class TranslationEngine { Cloud, OnDevice, CustomLLM };
    Q_ENUM(TranslationEngine)
    // Available: open, secrets readable. Locked: there, but gives nothing until unlocked.
    // Unavailable: no Secret Service runs or can be started (or it failed us).
    enum class KeyringState { Available, Locked, Unavailable };
    Q_ENUM(KeyringState)
    // Whether a look at a locked keyring asks the service to unlock it (the desktop prompts).
    enum class Ask { Quietly, ToUnlock };

    static constexpr const char *baseURLKey = "llmBaseURL";
    static constexpr const char *modelKey = "llmModel";
    static constexpr const char *translationEngineKey = "translationEngine";
    // The plain-http base URLs the user agreed to send the key to (request URLs as sent).
    static constexpr const char *plainHttpKey = "llmPlainHttpAllowed";
    static constexpr int plainHttpKept = 8;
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

    // The first look at the keyring, off the main thread: a locked one is asked to unlock, then
    // both secrets are read; the caches fill on the main thread and the change notification
    // follows. Every reader of a secret or of hasLLM starts it; later calls do nothing.
    void loadSecrets();
    bool secretsLoaded() const { return m_loaded; }
    // A look at the keyring is under way.
    bool looking() const { return m_looking; }
    KeyringState keyringState() const { return m_state; }
    bool secretsAvailable() const { return m_state == KeyringState::Available; }
    // Whether the caches hold what the keyring holds now: read, and the keyring open.
    bool secretsUsable() const { return m_loaded && m_state == KeyringState::Available; }
    bool unlocking() const { return m_unlocking; }
    bool prompting() const { return m_writing || m_asking || m_lookAgain == Ask::ToUnlock; }
    bool unlockRefused() const { return m_unlockRefused; }
    // Runs `then` on the main thread, unless `context` is gone first: at once while the secrets
    // are usable, else after a fresh look (`ask` decides whether a locked keyring prompts; the
    // first look of the run always asks). The caller then checks `secretsUsable()`.
    void whenLoaded(QObject *context, std::function<void()> then, Ask ask = Ask::Quietly);
    // The Unlock button: asks the Secret Service to unlock, then reads the secrets.
    Q_INVOKABLE void unlock();
    // What a feature shows instead of sending a request that needs a secret: "" while usable.
    QString keyringBlockedText() const;
    static QString keyringLockedText();
    static QString keyringStayedLockedText();
    static QString keyringUnavailableText();

    // Empty while none is stored (or until the secrets are in).
    QString cachedLLMKey() const;
    QString cachedGitHubToken() const;

    // A locked keyring may hold the key: the model counts as set up, and its request says to unlock.
    bool hasLLM() const;
    static bool hasLLM(const QString &key, const QString &baseURL);
    QString llmBaseURL() const;
    QString llmModel() const;
    TranslationEngine translationEngine() const;
    static TranslationEngine translationEngine(const QString &stored);
    static QString rawValue(TranslationEngine engine);
    void setTranslationEngine(TranslationEngine engine);

    // Plain http to a host other than this computer (loopback: localhost, 127.0.0.0/8, ::1): a
    // key sent there crosses the network unencrypted.
    static bool isPlainHttpRemote(const QUrl &url);
    static bool isPlainHttpRemote(const QString &baseURL);
    // Whether the key may go to the current base URL: https, loopback, or confirmed by the user.
    bool keyMayTravel() const;
    // The user agrees once for the current base URL (kept in the preferences).
    Q_INVOKABLE void allowPlainHttp();
    static QString plainHttpRefusedText();

    // Where "Open Settings" of a feature that needs the key or the token lands: the Settings
    // module on its Integrations page (the page's raw value, handed as the module's memory).
    static QString settingsPage() { return QStringLiteral("integrations"); }
    static void openSettingsPage(NotchViewModel &vm);

    // Settings' side. The text is stored as typed (an empty text too).
    void setLLMBaseURL(const QString &text);
    void setLLMModel(const QString &text);
    // The cache takes the value at once; the keyring write runs off the main thread, in order,
    // and `done` gets its result on the main thread (false: not stored, logged; the keyring
    // keeps its old item and the cache goes back to it).
    using Done = std::function<void(bool stored)>;
    void commitLLMKey(const QString &value, Done done = {});
    void commitGitHubToken(const QString &value, Done done = {});
    // Why the newest write of the account (Secrets::llmKeyAccount, gitHubTokenAccount) stored
    // nothing, in the user's words ("Not saved: …"); empty while one is on its way, since one
    // stored, or before any. Kept here, so a page made after the answer still says it.
    QString saveFailure(const QString &account) const;

Q_SIGNALS:
    void changed();
    void promptingChanged();

private:
    // One secret as this run knows it: what the keyring holds (read, then each write that
    // landed) and, while commits of it are on their way, the newest committed value.
    struct Account {
        QString stored;
        QString assigned;
        int pending = 0;
        quint64 landed = 0;
        QString mirror() const { return pending > 0 ? assigned : stored; }
        QString failure;
    };
    struct Write {
        QString account;
        QString value;
        Done done;
    };
    void look(Ask ask);
    void serviceChanged(int change);
    // Logs and notifies a change; false when the state stays.
    bool setState(KeyringState state, const QString &why);
    void tellPrompting();
    Account &account(const QString &name);
    const Account &account(const QString &name) const;
    void commit(const QString &account, const QString &value, Done done);
    void writeNext();

    UserDefaults &m_defaults;
    SecretStore &m_secrets;
    std::shared_ptr<BackgroundRunner> m_runner;
    KeyringState m_state = KeyringState::Available;
    bool m_loaded = false;
    bool m_looking = false;
    bool m_watching = false;
    bool m_unlocking = false;
    // The running look asks to unlock.
    bool m_asking = false;
    bool m_unlockRefused = false;
    bool m_promptingTold = false;
    // A look asked for while one ran: it runs after (asking when any of those asked).
    std::optional<Ask> m_lookAgain;
    // Bumped whenever the service's owner changes: a look that began before reads the old one.
    quint64 m_generation = 0;
    bool m_resetPending = false;
    Account m_llmKey;
    Account m_gitHubToken;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> m_waiters;
    std::deque<Write> m_writes;
    bool m_writing = false;
};
