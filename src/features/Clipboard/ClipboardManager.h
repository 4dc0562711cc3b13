#pragma once

#include "AppFeature.h"
#include "FeatureRegistry.h"

#include <QObject>
#include <QVariantList>

class SettingsStore;

// The clipboard history. Until the history store is wired in it records nothing.
class ClipboardManager : public QObject, public AppFeature {
    Q_OBJECT
    Q_PROPERTY(QVariantList items READ items NOTIFY itemsChanged)
    Q_PROPERTY(int count READ count NOTIFY itemsChanged)

public:
    explicit ClipboardManager(SettingsStore *settings, QObject *parent = nullptr);
    ~ClipboardManager() override;
    static ClipboardManager *create(QQmlEngine *engine, QJSEngine *) { return FeatureRegistry::singleton<ClipboardManager>(engine); }

    // Newest first.
    QVariantList items() const { return m_items; }
    int count() const { return int(m_items.size()); }
    bool isStarted() const { return m_started; }

    void start() override;
    virtual void applyLimit();

Q_SIGNALS:
    void itemsChanged();

protected:
    SettingsStore *settings() const { return m_settings; }
    void setItems(const QVariantList &items);

private:
    SettingsStore *m_settings;
    QVariantList m_items;
    bool m_started = false;
};
