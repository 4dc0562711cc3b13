#include "LLMClient.h"

#include "HttpClient.h"
#include "IntegrationsStore.h"

#include <QPointer>

LLMClient::LLMClient(HttpClient &http, IntegrationsStore &integrations, QObject *parent)
    : QObject(parent), m_http(http), m_integrations(integrations)
{}

void LLMClient::chat(const QString &system, const QString &user, QObject *context, Done done)
{
    // The key comes from the keyring; wait for it rather than send without it. The user asked
    // for this request, so a locked keyring is asked to unlock (the desktop prompts).
    QPointer<QObject> guard(context);
    m_integrations.whenLoaded(
        this,
        [this, system, user, guard, done = std::move(done)]() mutable {
            if (guard)
                send(system, user, guard, std::move(done));
        },
        IntegrationsStore::Ask::ToUnlock);
}

void LLMClient::send(const QString &system, const QString &user, QObject *context, Done done)
{
    const std::optional<QUrl> url = LLMAnswer::requestUrl(m_integrations.llmBaseURL());
    if (!url) {
        done(LLMAnswer::Outcome::failure(LLMAnswer::invalidBaseURL()));
        return;
    }
    // A locked or absent keyring leaves the key unknown: only an endpoint that needs none (on
    // this computer or Ollama's) may be asked without it, and never while the keyring is locked.
    if (!m_integrations.secretsUsable()
        && (m_integrations.keyringState() == IntegrationsStore::KeyringState::Locked
            || !IntegrationsStore::hasLLM(QString(), m_integrations.llmBaseURL()))) {
        done(LLMAnswer::Outcome::failure(m_integrations.keyringBlockedText()));
        return;
    }
    const LLMAnswer::Key key =
        LLMAnswer::authorization(m_integrations.secretsUsable() ? m_integrations.cachedLLMKey() : QString());
    if (key.refused) {
        done(LLMAnswer::Outcome::failure(LLMAnswer::controlCharacterInKey()));
        return;
    }
    if (key.bearer && !m_integrations.keyMayTravel()) {
        done(LLMAnswer::Outcome::failure(IntegrationsStore::plainHttpRefusedText()));
        return;
    }
    HttpRequest request;
    request.method = "POST";
    request.url = *url;
    request.timeoutSeconds = timeout;
    request.maxBodyBytes = LLMAnswer::maxAnswerBytes;
    request.headers.append(std::pair<QByteArray, QByteArray>("Content-Type", "application/json"));
    if (key.bearer)
        request.headers.append(std::pair<QByteArray, QByteArray>("Authorization", *key.bearer));
    request.body = LLMAnswer::requestBody(m_integrations.llmModel(), system, user);
    m_http.send(request, [guard = QPointer<QObject>(context), done = std::move(done)](const HttpResponse &response) {
        if (!guard)
            return;
        if (response.error != HttpResponse::Error::none) {
            done(LLMAnswer::Outcome::failure(response.errorString));
            return;
        }
        done(LLMAnswer::read(response.status, response.body));
    });
}
