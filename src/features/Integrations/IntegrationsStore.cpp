#include "IntegrationsStore.h"

#include "BackgroundRunner.h"
#include "Secrets.h"
#include "UserDefaults.h"

#ifndef HALYN_LLM_BASE_URL
#define HALYN_LLM_BASE_URL "https://api.openai.com/v1"
#endif

QString IntegrationsStore::defaultBaseURL()
{
    return QStringLiteral(HALYN_LLM_BASE_URL);
}

IntegrationsStore::IntegrationsStore(UserDefaults &defaults, SecretStore &secrets,
                                     std::shared_ptr<BackgroundRunner> runner, QObject *parent)
    : QObject(parent), m_defaults(defaults), m_secrets(secrets), m_runner(std::move(runner))
{
}

IntegrationsStore::~IntegrationsStore() = default;

void IntegrationsStore::loadSecrets()
{
    if (m_loading || m_loaded)
        return;
    m_loading = true;
    SecretStore &store = m_secrets;
    m_runner->run([this, &store]() -> BackgroundRunner::MainPart {
        Secrets secrets(store);
        const std::optional<QString> key = secrets.get(QString::fromLatin1(Secrets::llmKeyAccount));
        const std::optional<QString> token = secrets.get(QString::fromLatin1(Secrets::gitHubTokenAccount));
        const bool available = key || token || secrets.isAvailable();
        return [this, key, token, available] {
            m_loading = false;
            m_loaded = true;
            m_available = available;
            // A write that landed before this answer is newer than what it read.
            if (!m_llmKeyWritten)
                m_storedLLMKey = key.value_or(QString());
            if (!m_gitHubTokenWritten)
                m_storedGitHubToken = token.value_or(QString());
            if (!m_llmKeyAssigned)
                m_llmKey = m_storedLLMKey;
            if (!m_gitHubTokenAssigned)
                m_gitHubToken = m_storedGitHubToken;
            Q_EMIT changed();
            auto waiters = std::move(m_waiters);
            m_waiters.clear();
            for (auto &[context, then] : waiters)
                if (context)
                    then();
        };
    });
}

bool IntegrationsStore::secretsAvailable() const
{
    return m_available;
}

void IntegrationsStore::whenLoaded(QObject *context, std::function<void()> then)
{
    if (m_loaded) {
        then();
        return;
    }
    m_waiters.emplace_back(context, std::move(then));
    loadSecrets();
}

QString IntegrationsStore::cachedLLMKey() const
{
    const_cast<IntegrationsStore *>(this)->loadSecrets();
    return m_llmKey;
}

QString IntegrationsStore::cachedGitHubToken() const
{
    const_cast<IntegrationsStore *>(this)->loadSecrets();
    return m_gitHubToken;
}

bool IntegrationsStore::hasLLM(const QString &key, const QString &baseURL)
{
    // A local endpoint needs no key.
    return !key.isEmpty() || baseURL.contains(QLatin1String("localhost")) ||
           baseURL.contains(QLatin1String("127.0.0.1")) || baseURL.contains(QLatin1String("11434"));
}

bool IntegrationsStore::hasLLM() const
{
    return hasLLM(cachedLLMKey(), llmBaseURL());
}

QString IntegrationsStore::llmBaseURL() const
{
    return m_defaults.stringValue(QString::fromLatin1(baseURLKey)).value_or(defaultBaseURL());
}

QString IntegrationsStore::llmModel() const
{
    return m_defaults.stringValue(QString::fromLatin1(modelKey)).value_or(defaultModel());
}

IntegrationsStore::TranslationEngine IntegrationsStore::translationEngine(const QString &stored)
{
    for (const TranslationEngine engine : {TranslationEngine::Cloud, TranslationEngine::OnDevice, TranslationEngine::CustomLLM})
        if (stored == rawValue(engine))
            return engine;
    return TranslationEngine::Cloud;
}

QString IntegrationsStore::rawValue(TranslationEngine engine)
{
    switch (engine) {
    case TranslationEngine::Cloud: return QStringLiteral("cloud");
    case TranslationEngine::OnDevice: return QStringLiteral("onDevice");
    case TranslationEngine::CustomLLM: return QStringLiteral("customLLM");
    }
    return QStringLiteral("cloud");
}

IntegrationsStore::TranslationEngine IntegrationsStore::translationEngine() const
{
    return translationEngine(m_defaults.stringValue(QString::fromLatin1(translationEngineKey)).value_or(QString()));
}

void IntegrationsStore::setTranslationEngine(TranslationEngine engine)
{
    m_defaults.setString(QString::fromLatin1(translationEngineKey), rawValue(engine));
    Q_EMIT changed();
}

void IntegrationsStore::setLLMBaseURL(const QString &text)
{
    m_defaults.setString(QString::fromLatin1(baseURLKey), text);
    Q_EMIT changed();
}

void IntegrationsStore::setLLMModel(const QString &text)
{
    m_defaults.setString(QString::fromLatin1(modelKey), text);
    Q_EMIT changed();
}

void IntegrationsStore::commitLLMKey(const QString &value, Done done)
{
    m_llmKey = value;
    m_llmKeyAssigned = true;
    commit(QString::fromLatin1(Secrets::llmKeyAccount), value, std::move(done));
}

void IntegrationsStore::commitGitHubToken(const QString &value, Done done)
{
    m_gitHubToken = value;
    m_gitHubTokenAssigned = true;
    commit(QString::fromLatin1(Secrets::gitHubTokenAccount), value, std::move(done));
}

void IntegrationsStore::commit(const QString &account, const QString &value, Done done)
{
    m_writes.push_back({account, value, std::move(done)});
    writeNext();
    Q_EMIT changed();
}

// A failed write leaves the keyring's item as it was, so the mirror goes back to it, unless a
// later commit of the account is still on its way (that one decides).
void IntegrationsStore::settle(const QString &account, const QString &value, bool stored)
{
    const bool llm = account == QLatin1String(Secrets::llmKeyAccount);
    QString &kept = llm ? m_storedLLMKey : m_storedGitHubToken;
    if (stored) {
        kept = value;
        (llm ? m_llmKeyWritten : m_gitHubTokenWritten) = true;
        return;
    }
    for (const Write &later : m_writes)
        if (later.account == account)
            return;
    QString &mirror = llm ? m_llmKey : m_gitHubToken;
    if (!m_loaded)
        (llm ? m_llmKeyAssigned : m_gitHubTokenAssigned) = false;
    if (mirror == kept)
        return;
    mirror = kept;
    Q_EMIT changed();
}

// One write at a time, so two quick commits of an account land in the order they were made.
void IntegrationsStore::writeNext()
{
    if (m_writing || m_writes.empty())
        return;
    m_writing = true;
    Write write = std::move(m_writes.front());
    m_writes.pop_front();
    SecretStore &store = m_secrets;
    m_runner->run([this, &store, account = write.account, value = write.value,
                   done = std::move(write.done)]() -> BackgroundRunner::MainPart {
        Secrets secrets(store);
        const bool stored = secrets.set(value, account);
        return [this, stored, account, value, done] {
            m_writing = false;
            settle(account, value, stored);
            if (done)
                done(stored);
            writeNext();
        };
    });
}
