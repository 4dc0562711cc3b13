#pragma once

#include "ApertiumTranslator.h"
#include "CloudTranslator.h"
#include "FeatureRegistry.h"
#include "OnDeviceTranslation.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class IntegrationsStore;
class LLMClient;
class PackageInstaller;
class ProcessRunner;
class Scheduler;
class SystemClipboard;

// What the translation module is built over: the web translator, the user's model and its
// settings, Apertium and the package installer for its language pairs, the clipboard and the
// scheduler. Cheap to make: nothing runs until the tab asks.
class TranslationService : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    struct Backends {
        HttpClient &http;
        QUrl cloudBase;
        LLMClient &llm;
        IntegrationsStore &integrations;
        ProcessRunner &processes;
        PackageInstaller &packages;
        SystemClipboard &clipboard;
        Scheduler &scheduler;
    };
    explicit TranslationService(const Backends &backends, QObject *parent = nullptr)
        : QObject(parent),
          cloud(backends.http, backends.cloudBase),
          llm(backends.llm),
          integrations(backends.integrations),
          apertium(backends.processes),
          packages(backends.packages),
          clipboard(backends.clipboard),
          scheduler(backends.scheduler)
    {}
    static TranslationService *create(QQmlEngine *engine, QJSEngine *)
    {
        return FeatureRegistry::singleton<TranslationService>(engine);
    }

    CloudTranslator cloud;
    LLMClient &llm;
    IntegrationsStore &integrations;
    ApertiumTranslator apertium;
    PackageInstaller &packages;
    SystemClipboard &clipboard;
    Scheduler &scheduler;
    // Whether the on-device engine can run, asked when the tab shows; the gallery says yes.
    std::function<bool()> onDeviceAvailable = &OnDeviceTranslation::isAvailable;
};
