#pragma once

#include "CredentialFieldModel.h"
#include "IntegrationsStore.h"
#include "TakesFeatures.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

// The Integrations page while it is on screen: the engine chips, the hint, the keyring note and
// the four credential fields, which save into IntegrationsStore as typed. The view makes one
// each time the page shows, so the fields start from what is stored and the on-device engine is
// asked for anew.
class IntegrationSettings : public QObject, public TakesFeatures<IntegrationSettings> {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(IntegrationsStore *store READ store NOTIFY storeChanged)
    // One map per chip, in order: engine (IntegrationsStore::TranslationEngine), title.
    Q_PROPERTY(QVariantList engines READ engines NOTIFY storeChanged)
    // The chip shown selected; -1 when the stored engine has no chip here.
    Q_PROPERTY(int selectedEngine READ selectedEngine NOTIFY changed)
    Q_PROPERTY(bool showsHint READ showsHint NOTIFY changed)
    // Where the text goes with the engine in force: on-device falls back to the web.
    Q_PROPERTY(QString engineNote READ engineNote NOTIFY changed)
    Q_PROPERTY(bool secretsAvailable READ secretsAvailable NOTIFY changed)
    Q_PROPERTY(IntegrationsStore::KeyringState keyringState READ keyringState NOTIFY changed)
    // The line under the key: where keys are kept, or why they cannot be now.
    Q_PROPERTY(QString keyringNote READ keyringNote NOTIFY changed)
    Q_PROPERTY(bool keyringNoteWarns READ keyringNoteWarns NOTIFY changed)
    Q_PROPERTY(bool showsUnlock READ showsUnlock NOTIFY changed)
    // While a keyring prompt we raised may be up: the page holds the panel open behind it.
    Q_PROPERTY(bool holdsPanel READ holdsPanel NOTIFY changed)
    // Beside the base URL: said when the key would cross the network unencrypted ("" otherwise).
    Q_PROPERTY(QString plainHttpNote READ plainHttpNote NOTIFY changed)
    Q_PROPERTY(bool showsAllowPlainHttp READ showsAllowPlainHttp NOTIFY changed)
    Q_PROPERTY(CredentialFieldModel *baseURL READ baseURL NOTIFY storeChanged)
    Q_PROPERTY(CredentialFieldModel *model READ model NOTIFY storeChanged)
    Q_PROPERTY(CredentialFieldModel *apiKey READ apiKey NOTIFY storeChanged)
    Q_PROPERTY(CredentialFieldModel *gitHubToken READ gitHubToken NOTIFY storeChanged)

public:
    using Engine = IntegrationsStore::TranslationEngine;

    // Whether on-device translation can run here; the program's asks OnDeviceTranslation.
    using Capability = std::function<bool()>;

    explicit IntegrationSettings(QObject *parent = nullptr);
    IntegrationSettings(IntegrationsStore *store, Capability onDevice, QObject *parent = nullptr);
    ~IntegrationSettings() override;

    static QString apiKeyPlaceholder();
    static QString gitHubTokenPlaceholder();

    IntegrationsStore *store() const { return m_store; }
    void takeFeatures(FeatureRegistry &features);
    void setStore(IntegrationsStore *store);

    QVariantList engines() const;
    bool onDeviceAvailable() const { return m_onDevice; }
    int selectedEngine() const;
    bool showsHint() const;
    QString engineNote() const;
    bool secretsAvailable() const;
    IntegrationsStore::KeyringState keyringState() const;
    QString keyringNote() const;
    bool keyringNoteWarns() const;
    bool showsUnlock() const;
    bool holdsPanel() const { return m_store && m_store->prompting(); }
    QString plainHttpNote() const;
    bool showsAllowPlainHttp() const;
    CredentialFieldModel *baseURL() const { return m_baseURL; }
    CredentialFieldModel *model() const { return m_model; }
    CredentialFieldModel *apiKey() const { return m_apiKey; }
    CredentialFieldModel *gitHubToken() const { return m_gitHubToken; }

    Q_INVOKABLE void choose(int engine);
    Q_INVOKABLE void unlock();
    Q_INVOKABLE void allowPlainHttp();

Q_SIGNALS:
    void storeChanged();
    void changed();

private:
    void build();
    void follow();

    Capability m_capability;
    QPointer<IntegrationsStore> m_store;
    bool m_onDevice = false;
    CredentialFieldModel *m_baseURL = nullptr;
    CredentialFieldModel *m_model = nullptr;
    CredentialFieldModel *m_apiKey = nullptr;
    CredentialFieldModel *m_gitHubToken = nullptr;
    QMetaObject::Connection m_connection;
    QMetaObject::Connection m_promptConnection;
};
