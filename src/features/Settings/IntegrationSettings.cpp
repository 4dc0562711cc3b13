/*
 * Connects the Integrations page to an IntegrationsStore: it builds four entry fields, offers the
 * translation engines and words the notes about keyring, engine and plain http. Values typed into
 * a field reach the store through the field's commit callback, and the store's changes come back
 * through follow, which refreshes the secret fields and emits changed. Setting another store
 * discards the fields and builds new ones. Without a store there are no fields, and the getters
 * fall back to quiet defaults.
 */
#include "IntegrationSettings.h"

#include "OnDeviceTranslation.h"
#include "Secrets.h"

#include <QVariantMap>

// Starts without a store; takeFeatures supplies one later.
IntegrationSettings::IntegrationSettings(QObject *parent)
    : IntegrationSettings(nullptr, &OnDeviceTranslation::isAvailable, parent)
{}

IntegrationSettings::IntegrationSettings(IntegrationsStore *store, Capability onDevice, QObject *parent)
    : QObject(parent), m_capability(std::move(onDevice))
{
    // The capability must already be in place, since build asks it.
    setStore(store);
}

IntegrationSettings::~IntegrationSettings() = default;

QString IntegrationSettings::apiKeyPlaceholder()
{
    return QStringLiteral("sk-…  (OpenAI · OpenRouter · Ollama)");
}

QString IntegrationSettings::gitHubTokenPlaceholder()
{
    return tr("github_pat_…  (Pull requests: read)");
}

void IntegrationSettings::setStore(IntegrationsStore *store)
{
    if (store == m_store)
        return;
    // Without this the previous store would go on driving follow and changed for a page that has
    // moved to another one.
    disconnect(m_connection);
    disconnect(m_promptConnection);
    m_store = store;
    // Comes before the connections and the signals, so that whoever reacts to them finds the new
    // fields.
    build();
    if (store) {
        m_connection = connect(store, &IntegrationsStore::changed, this, &IntegrationSettings::follow);
        // The start or end of an unlock prompt alters only what the notes and the unlock button
        // say, so the fields need no refresh.
        m_promptConnection = connect(store, &IntegrationsStore::promptingChanged, this, &IntegrationSettings::changed);
    }
    Q_EMIT storeChanged();
    Q_EMIT changed();
}

void IntegrationSettings::build()
{
    for (CredentialFieldModel *field : {m_baseURL, m_model, m_apiKey, m_gitHubToken})
        delete field;
    // Cleared before the early return, so that without a store no pointer to a deleted field
    // remains.
    m_baseURL = m_model = m_apiKey = m_gitHubToken = nullptr;
    if (!m_store)
        return;
    // Asked once per build and remembered; engines, selectedEngine and choose all go by this one
    // answer, so they agree with each other. An empty capability counts as not available.
    m_onDevice = m_capability && m_capability();
    // The callbacks capture this copy, so a field keeps writing to the store it was built for.
    IntegrationsStore *store = m_store;
    // Preferences are written at once (a failed disk write is retried by the preferences).
    m_baseURL = new CredentialFieldModel(
        tr("Base URL"), IntegrationsStore::defaultBaseURL(), false, store->llmBaseURL(),
        [store](const QString &text, auto done) {
            store->setLLMBaseURL(text);
            done(true);
        },
        this);
    m_model = new CredentialFieldModel(
        tr("Model"), IntegrationsStore::defaultModel(), false, store->llmModel(),
        [store](const QString &text, auto done) {
            store->setLLMModel(text);
            done(true);
        },
        this);
    // A refused write says why beside its field, in the store's words.
    const auto secretCommit = [this, store](const QString &account) {
        return [self = QPointer<IntegrationSettings>(this), store, account](const QString &text,
                                                                            std::function<void(bool)> done) {
            auto answered = [self, account, done = std::move(done)](bool stored) {
                // The field hears the result first, which ends its commit; the reason for a
                // failure is added afterwards.
                done(stored);
                // The answer may come when this object is gone or has no store any more, and then
                // there is nowhere to show a reason.
                if (stored || !self || !self->m_store)
                    return;
                // Looked up at answer time and not captured, since a rebuild may have replaced the
                // field meanwhile.
                CredentialFieldModel *field =
                    account == QLatin1String(Secrets::llmKeyAccount) ? self->m_apiKey : self->m_gitHubToken;
                if (field)
                    field->setFailure(self->m_store->saveFailure(account));
            };
            if (account == QLatin1String(Secrets::llmKeyAccount))
                store->commitLLMKey(text, std::move(answered));
            else
                store->commitGitHubToken(text, std::move(answered));
        };
    };
    // The cached key serves only to tell whether one is stored; a secure field does not keep its
    // text.
    m_apiKey = new CredentialFieldModel(tr("API key"), apiKeyPlaceholder(), true, store->cachedLLMKey(),
                                        secretCommit(QString::fromLatin1(Secrets::llmKeyAccount)), this);
    m_gitHubToken =
        new CredentialFieldModel(tr("GitHub token"), gitHubTokenPlaceholder(), true, store->cachedGitHubToken(),
                                 secretCommit(QString::fromLatin1(Secrets::gitHubTokenAccount)), this);
    // The key's failure takes the keyring note's place.
    connect(m_apiKey, &CredentialFieldModel::changed, this, &IntegrationSettings::changed);
    // Gives the new fields the keyring's present state at once, without waiting for the store's
    // next change.
    follow();
}

// The keyring answers after the page showed: the secure fields learn whether a secret is stored,
// and both turn off while the keyring is locked or gone (what it holds is unknown then).
void IntegrationSettings::follow()
{
    if (!m_store)
        return;
    // While the secrets cannot be used, an empty cache would not prove that nothing is stored, so
    // the stored flags are left as they are.
    if (m_store->secretsUsable()) {
        m_apiKey->setStored(!m_store->cachedLLMKey().isEmpty());
        m_gitHubToken->setStored(!m_store->cachedGitHubToken().isEmpty());
    }
    // What became of the newest save, also when it was answered while no page showed.
    m_apiKey->setFailure(m_store->saveFailure(QString::fromLatin1(Secrets::llmKeyAccount)));
    m_gitHubToken->setFailure(m_store->saveFailure(QString::fromLatin1(Secrets::gitHubTokenAccount)));
    const bool available = m_store->secretsAvailable();
    const QString notice = keyringState() == IntegrationsStore::KeyringState::Locked ? tr("Keyring locked")
                           : keyringState() == IntegrationsStore::KeyringState::Unavailable
                               ? tr("Keyring not available")
                               : QString();
    m_apiKey->setNotice(notice);
    m_gitHubToken->setNotice(notice);
    m_apiKey->setEnabled(available);
    m_gitHubToken->setEnabled(available);
    // Emitted even if no field changed, because the engine choice and the notes also depend on the
    // store. The token field's own signal is not forwarded, so this covers its updates too.
    Q_EMIT changed();
}

QVariantList IntegrationSettings::engines() const
{
    QVariantList list;
    // Each entry carries the engine's number, the form that choose takes and selectedEngine
    // returns.
    const auto chip = [&list](Engine engine, const QString &title) {
        list.append(QVariantMap{{QStringLiteral("engine"), int(engine)}, {QStringLiteral("title"), title}});
    };
    chip(Engine::Cloud, tr("Online"));
    if (m_onDevice)
        chip(Engine::OnDevice, tr("On-device"));
    chip(Engine::CustomLLM, tr("Custom model"));
    return list;
}

// -1 means that no chip is selected: there is no store, or the store holds the on-device engine
// while this computer lacks it. The stored choice is left untouched in that case.
int IntegrationSettings::selectedEngine() const
{
    if (!m_store)
        return -1;
    const Engine engine = m_store->translationEngine();
    if (engine == Engine::OnDevice && !m_onDevice)
        return -1;
    return int(engine);
}

bool IntegrationSettings::showsHint() const
{
    // Shown when the custom engine is chosen but the store has no model set up for it.
    return m_store && m_store->translationEngine() == Engine::CustomLLM && !m_store->hasLLM();
}

QString IntegrationSettings::engineNote() const
{
    switch (selectedEngine()) {
    case int(Engine::Cloud):
        return tr("Online sends the text to the online translation service. Nothing to set up.");
    case int(Engine::OnDevice):
        return tr("On-device keeps the text on this computer for the Apertium language pairs installed "
                  "here. With Auto as the source language, or a pair that is not installed, the text "
                  "goes to the online translation service instead.");
    case int(Engine::CustomLLM):
        return tr("Custom sends the text to your own model below.");
    // Covers -1, so the text describes just the two engines that are offered without on-device
    // support.
    default:
        return tr("Online sends the text to the online translation service. Custom sends it to your own "
                  "model below.");
    }
}

bool IntegrationSettings::secretsAvailable() const
{
    // Without a store the answer is true, in line with keyringState, so an empty page raises no
    // keyring warning.
    return !m_store || m_store->secretsAvailable();
}

IntegrationsStore::KeyringState IntegrationSettings::keyringState() const
{
    return m_store ? m_store->keyringState() : IntegrationsStore::KeyringState::Available;
}

QString IntegrationSettings::keyringNote() const
{
    // Beside the key: why its last save stored nothing, never that it is stored (a locked or
    // absent keyring says so below, with what to do).
    if (keyringState() != IntegrationsStore::KeyringState::Unavailable && m_apiKey && !m_apiKey->failure().isEmpty())
        return m_apiKey->failure();
    switch (keyringState()) {
    case IntegrationsStore::KeyringState::Available:
        return tr("Stored in your keyring. Requests go straight from your computer to your endpoint — Halyn ships no "
                  "model.");
    case IntegrationsStore::KeyringState::Locked:
        // The store can be used without a check here, because keyringState reports Locked only
        // when there is one.
        if (m_store->unlocking())
            return tr("Your keyring is locked — answer the unlock prompt to use your keys.");
        return m_store->unlockRefused()
                   ? tr("The keyring stayed locked: its prompt was cancelled. Unlock it to use or change your keys.")
                   : tr("Your keyring is locked — unlock it to use or change your keys.");
    case IntegrationsStore::KeyringState::Unavailable:
        return tr("Your keyring is not available — start one (e.g. GNOME Keyring) to store keys.");
    }
    return {};
}

bool IntegrationSettings::keyringNoteWarns() const
{
    // Also true for a failed save while the keyring is available, so the warning look goes with
    // the failure text that keyringNote returns then.
    return keyringState() != IntegrationsStore::KeyringState::Available || (m_apiKey && !m_apiKey->failure().isEmpty());
}

bool IntegrationSettings::showsUnlock() const
{
    // Hidden while a prompt is already open. The state is tested first, which also guarantees a
    // store for the second test.
    return keyringState() == IntegrationsStore::KeyringState::Locked && !m_store->unlocking();
}

QString IntegrationSettings::plainHttpNote() const
{
    // Empty unless the base URL is plain http to a remote host. Beyond that, the wording follows
    // whether the key may be sent.
    if (!m_store || !IntegrationsStore::isPlainHttpRemote(m_store->llmBaseURL()))
        return {};
    return m_store->keyMayTravel()
               ? tr("Plain http: your API key travels unencrypted to this host (you allowed it).")
               : tr("Plain http: your API key would travel unencrypted to this host, so it is not sent until you "
                    "allow it.");
}

bool IntegrationSettings::showsAllowPlainHttp() const
{
    return m_store && !m_store->keyMayTravel();
}

void IntegrationSettings::unlock()
{
    if (m_store)
        m_store->unlock();
}

void IntegrationSettings::allowPlainHttp()
{
    if (m_store)
        m_store->allowPlainHttp();
}

void IntegrationSettings::choose(int engine)
{
    // The number comes from outside as a plain int, so it is checked before the cast. The check
    // relies on Cloud being the lowest and CustomLLM the highest engine value; a new engine must
    // fall between them or the bounds must move.
    if (!m_store || engine < int(Engine::Cloud) || engine > int(Engine::CustomLLM))
        return;
    // Refuses an engine that engines does not offer.
    if (Engine(engine) == Engine::OnDevice && !m_onDevice)
        return;
    m_store->setTranslationEngine(Engine(engine));
}

void IntegrationSettings::takeFeatures(FeatureRegistry &features)
{
    // If the registry yields no store, the page stays without fields.
    setStore(features.get<IntegrationsStore>());
}
