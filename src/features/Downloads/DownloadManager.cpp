#include "DownloadManager.h"

#include <QStandardPaths>

DownloadManager::DownloadManager(LiveActivityCoordinator *coordinator, const QString &folder,
                                 QObject *parent)
    : QObject(parent), m_coordinator(coordinator),
      m_folder(folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)
                                : folder)
{
}

DownloadManager::~DownloadManager() = default;

void DownloadManager::start()
{
    if (m_running)
        return;
    m_running = true;
    Q_EMIT isRunningChanged();
}

void DownloadManager::stop()
{
    if (!m_running)
        return;
    m_running = false;
    Q_EMIT isRunningChanged();
}
