#pragma once

#include "AppFeature.h"
#include "FeatureRegistry.h"
#include "ShelfIntake.h"
#include "ShelfProvider.h"

#include <QImage>
#include <QObject>
#include <QVariantList>
#include <memory>

class SettingsStore;

// The file shelf: drops go to its intake. Until the shelf store is wired in it holds no items.
class ShelfManager : public QObject, public AppFeature {
    Q_OBJECT
    Q_PROPERTY(QVariantList items READ items NOTIFY itemsChanged)
    Q_PROPERTY(int count READ count NOTIFY itemsChanged)

public:
    ShelfManager(std::unique_ptr<ShelfIntake> intake, SettingsStore *settings, QObject *parent = nullptr);
    ~ShelfManager() override;
    static ShelfManager *create(QQmlEngine *engine, QJSEngine *) { return FeatureRegistry::singleton<ShelfManager>(engine); }

    // Newest first, at most 40.
    QVariantList items() const { return m_items; }
    int count() const { return int(m_items.size()); }

    void load();
    void startScreenshotWatcher();
    // Takes dropped items; true when at least one was taken. Items appear later.
    bool addProviders(const QList<ShelfProvider> &providers);
    bool isLoaded() const { return m_loaded; }

    // Loads the saved items, then watches for screenshots.
    void start() override;
    // Writes the items only when they were loaded and changed since; nothing else writes the file.
    void flush() override;

Q_SIGNALS:
    void itemsChanged();
    // A thumbnail of a screenshot just shelved (null when none could be made).
    void screenshotEvent(const QImage &thumbnail);

private:
    void setItems(const QVariantList &items);

    std::unique_ptr<ShelfIntake> m_intake;
    SettingsStore *m_settings;
    QVariantList m_items;
    bool m_loaded = false;
};
