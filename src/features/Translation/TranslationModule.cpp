/*
 * Owns the current engine and its scaffold and replaces them as a pair. The service arrives
 * through takeFeatures; setService reads on-device availability once, loads the secrets and
 * listens to the settings, and choose() then builds the pair for the kind that results. drop()
 * retires a pair without signalling, which is left to its callers.
 */
#include "TranslationModule.h"

#include "CloudTranslation.h"
#include "LLMTranslation.h"
#include "NotchViewModel.h"
#include "OnDeviceTranslation.h"
#include "TranslateScaffold.h"
#include "TranslationService.h"

TranslationEngineChoice::Kind TranslationEngineChoice::choose(bool onDeviceAvailable,
                                                              IntegrationsStore::TranslationEngine engine, bool hasLLM)
{
    using Engine = IntegrationsStore::TranslationEngine;
    // A choice that can't be met falls through to the web: on-device without Apertium, or the
    // user's model when none is set up.
    if (onDeviceAvailable && engine == Engine::OnDevice)
        return Kind::OnDevice;
    if (engine == Engine::CustomLLM && hasLLM)
        return Kind::CustomLLM;
    return Kind::Cloud;
}

TranslationModule::TranslationModule(QObject *parent) : QObject(parent) {}

TranslationModule::~TranslationModule()
{
    drop();
}

void TranslationModule::setService(TranslationService *service)
{
    if (service == m_service)
        return;
    disconnect(m_storeConnection);
    drop();
    m_service = service;
    if (service) {
        m_onDeviceAvailable = service->onDeviceAvailable();
        // Whether the user's model is set up depends on the key.
        service->integrations.loadSecrets();
        // Connected after the secrets are loaded, so a change signalled during loading does not
        // reach choose(), which runs once below.
        m_storeConnection =
            connect(&service->integrations, &IntegrationsStore::changed, this, &TranslationModule::choose);
    }
    choose();
    Q_EMIT serviceChanged();
}

void TranslationModule::setVm(NotchViewModel *vm)
{
    if (vm == m_vm)
        return;
    m_vm = vm;
    // The on-device engine holds the panel through it: one made before it came starts again.
    if (m_kind == TranslationEngineChoice::Kind::OnDevice && m_engine) {
        // Dropped first because choose() keeps an existing engine of the same kind.
        drop();
        choose();
    }
    Q_EMIT vmChanged();
}

void TranslationModule::drop()
{
    if (!m_engine)
        return;
    // Done at once, while the deletion waits for the event loop: a request ending in between is no
    // longer the newest.
    m_engine->disappear();
    // Views may still hold them this turn; late results find them gone.
    m_scaffold->deleteLater();
    m_engine->deleteLater();
    m_scaffold = nullptr;
    m_engine = nullptr;
}

void TranslationModule::choose()
{
    if (!m_service) {
        if (m_engine) {
            drop();
            Q_EMIT engineChanged();
        }
        return;
    }
    IntegrationsStore &store = m_service->integrations;
    const auto kind = TranslationEngineChoice::choose(m_onDeviceAvailable, store.translationEngine(), store.hasLLM());
    // An unrelated settings change ends here, which is what keeps the typed text.
    if (m_engine && kind == m_kind)
        return;
    drop();
    m_kind = kind;
    switch (kind) {
    case TranslationEngineChoice::Kind::OnDevice:
        m_engine = new OnDeviceTranslation(*m_service, m_vm, this);
        break;
    case TranslationEngineChoice::Kind::CustomLLM:
        m_engine = new LLMTranslation(m_service->llm, this);
        break;
    case TranslationEngineChoice::Kind::Cloud:
        m_engine = new CloudTranslation(m_service->cloud, m_onDeviceAvailable, this);
        break;
    }
    m_scaffold = new TranslateScaffold(*m_engine, m_service->scheduler, &m_service->clipboard, this);
    // Emitted once engine and scaffold are both in place, so readers get a matching pair.
    Q_EMIT engineChanged();
}

void TranslationModule::takeFeatures(FeatureRegistry &features)
{
    setService(features.get<TranslationService>());
}
