#include "ShelfManager.h"

ShelfManager::ShelfManager(SettingsStore *settings, QObject *parent)
    : QObject(parent), m_settings(settings)
{
}

ShelfManager::~ShelfManager() = default;

void ShelfManager::load() {}

void ShelfManager::startScreenshotWatcher() {}

bool ShelfManager::addProviders(const QList<ShelfProvider> &)
{
    return false;
}

void ShelfManager::setItems(const QVariantList &items)
{
    m_items = items;
    Q_EMIT itemsChanged();
}
