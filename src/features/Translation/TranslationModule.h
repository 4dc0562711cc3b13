#pragma once

#include "IntegrationsStore.h"
#include "NotchViewModel.h"
#include "TakesFeatures.h"
#include "TranslateScaffold.h"
#include "TranslationEngineModel.h"
#include "TranslationService.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// Which engine the translation tab shows: on-device when Apertium is there and chosen, the
// user's model when chosen and set up, else the web.
namespace TranslationEngineChoice {
Q_NAMESPACE
QML_NAMED_ELEMENT(TranslationEngineKind)
enum class Kind { Cloud, OnDevice, CustomLLM };
Q_ENUM_NS(Kind)
Kind choose(bool onDeviceAvailable, IntegrationsStore::TranslationEngine engine, bool hasLLM);
}

// The translation tab while it is shown: the engine chosen now and its editor. Each change of
// the integration settings chooses again; another engine starts afresh ("Auto" to "German",
// empty panes), the same one keeps its texts. Made by the view; what it made ends with it.
class TranslationModule : public QObject, public TakesFeatures<TranslationModule> {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(TranslationService *service READ service NOTIFY serviceChanged)
    Q_PROPERTY(NotchViewModel *vm READ vm WRITE setVm NOTIFY vmChanged)
    Q_PROPERTY(TranslationEngineChoice::Kind kind READ kind NOTIFY engineChanged)
    Q_PROPERTY(TranslationEngineModel *engine READ engine NOTIFY engineChanged)
    Q_PROPERTY(TranslateScaffold *scaffold READ scaffold NOTIFY engineChanged)

public:
    explicit TranslationModule(QObject *parent = nullptr);
    ~TranslationModule() override;

    TranslationService *service() const { return m_service; }
    void takeFeatures(FeatureRegistry &features);
    void setService(TranslationService *service);
    NotchViewModel *vm() const { return m_vm; }
    void setVm(NotchViewModel *vm);
    TranslationEngineChoice::Kind kind() const { return m_kind; }
    TranslationEngineModel *engine() const { return m_engine; }
    TranslateScaffold *scaffold() const { return m_scaffold; }

Q_SIGNALS:
    void serviceChanged();
    void vmChanged();
    void engineChanged();

private:
    void choose();
    void drop();

    QPointer<TranslationService> m_service;
    QPointer<NotchViewModel> m_vm;
    QMetaObject::Connection m_storeConnection;
    // Looked up when the tab shows.
    bool m_onDeviceAvailable = false;
    TranslationEngineChoice::Kind m_kind = TranslationEngineChoice::Kind::Cloud;
    TranslationEngineModel *m_engine = nullptr;
    TranslateScaffold *m_scaffold = nullptr;
};
