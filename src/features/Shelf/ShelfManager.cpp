#include "ShelfManager.h"

ShelfManager::ShelfManager(std::unique_ptr<ShelfIntake> intake, SettingsStore *settings, QObject *parent)
    : QObject(parent), m_intake(std::move(intake)), m_settings(settings)
{
}

ShelfManager::~ShelfManager() = default;

// The shelf store is not wired in yet: nothing is read, so the file stays unloaded and is
// never written.
void ShelfManager::load() {}

void ShelfManager::start()
{
    load();
    startScreenshotWatcher();
}

void ShelfManager::flush() {}

void ShelfManager::startScreenshotWatcher() {}

bool ShelfManager::addProviders(const QList<ShelfProvider> &providers)
{
    return !providers.isEmpty() && m_intake->take(providers);
}

void ShelfManager::setItems(const QVariantList &items)
{
    m_items = items;
    Q_EMIT itemsChanged();
}
