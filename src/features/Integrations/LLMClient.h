#pragma once

#include "FeatureRegistry.h"
#include "LLMAnswer.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

class HttpClient;
class IntegrationsStore;

// Sends one instruction and one text to the user's chat-completions endpoint (OpenAI's
// protocol, any host) and gives the first choice's text: no history, no retry, no cache.
// Used by Quick AI and the custom-model translation engine.
class LLMClient : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static constexpr double timeout = 30;

    LLMClient(HttpClient &http, IntegrationsStore &integrations, QObject *parent = nullptr);
    static LLMClient *create(QQmlEngine *engine, QJSEngine *) { return FeatureRegistry::singleton<LLMClient>(engine); }

    using Done = std::function<void(const LLMAnswer::Outcome &)>;
    // The settings and the key are read on the main thread when the request is built (once the
    // keyring has been read). `done` runs once on the main thread, and not at all once `context`
    // is gone; a call refused before sending (bad base URL, bad key) may end before chat() returns.
    void chat(const QString &system, const QString &user, QObject *context, Done done);

private:
    void send(const QString &system, const QString &user, QObject *context, Done done);

    HttpClient &m_http;
    IntegrationsStore &m_integrations;
};
