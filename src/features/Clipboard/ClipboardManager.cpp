/*
 * Holds the item list as last handed in; setItems replaces it whole and signals itemsChanged even
 * for an equal list.
 */
#include "ClipboardManager.h"

ClipboardManager::ClipboardManager(SettingsStore *settings, QObject *parent)
    : QObject(parent), m_settings(settings)
{
}

ClipboardManager::~ClipboardManager() = default;

void ClipboardManager::start()
{
    m_started = true;
}

void ClipboardManager::applyLimit() {}

void ClipboardManager::setItems(const QVariantList &items)
{
    m_items = items;
    Q_EMIT itemsChanged();
}
