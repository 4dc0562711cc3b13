#pragma once

#include "ShelfProvider.h"

#include <QImage>
#include <QObject>
#include <QVariantList>

class SettingsStore;

// The file shelf. Until the shelf store is wired in it holds no items and takes no drops.
class ShelfManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList items READ items NOTIFY itemsChanged)
    Q_PROPERTY(int count READ count NOTIFY itemsChanged)

public:
    explicit ShelfManager(SettingsStore *settings, QObject *parent = nullptr);
    ~ShelfManager() override;

    // Newest first, at most 40.
    QVariantList items() const { return m_items; }
    int count() const { return int(m_items.size()); }

    virtual void load();
    virtual void startScreenshotWatcher();
    // Takes dropped items; true when at least one was taken. Items appear later.
    virtual bool addProviders(const QList<ShelfProvider> &providers);

Q_SIGNALS:
    void itemsChanged();
    // A thumbnail of a screenshot just shelved (null when none could be made).
    void screenshotEvent(const QImage &thumbnail);

protected:
    SettingsStore *settings() const { return m_settings; }
    void setItems(const QVariantList &items);

private:
    SettingsStore *m_settings;
    QVariantList m_items;
};
