#pragma once

#include "FeatureRegistry.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class IntegrationsStore;
class LLMClient;
class Scheduler;
class SystemClipboard;

// What the Quick AI module is built over: the chat client, the integration settings (whether a
// model is set up), the clipboard it pastes from and copies to, and the scheduler of its timed
// label.
class QuickAIService : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    QuickAIService(LLMClient &client, IntegrationsStore &integrations, SystemClipboard &clipboard, Scheduler &scheduler,
                   QObject *parent = nullptr)
        : QObject(parent), client(client), integrations(integrations), clipboard(clipboard), scheduler(scheduler)
    {}
    static QuickAIService *create(QQmlEngine *engine, QJSEngine *)
    {
        return FeatureRegistry::singleton<QuickAIService>(engine);
    }

    LLMClient &client;
    IntegrationsStore &integrations;
    SystemClipboard &clipboard;
    Scheduler &scheduler;
};
