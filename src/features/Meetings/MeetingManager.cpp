#include "MeetingManager.h"

#include <QDesktopServices>

MeetingManager::MeetingManager(LiveActivityCoordinator *coordinator, QObject *parent)
    : QObject(parent), m_coordinator(coordinator)
{
}

MeetingManager::~MeetingManager() = default;

void MeetingManager::start() {}

void MeetingManager::stop()
{
    setCurrent(std::nullopt);
}

void MeetingManager::join()
{
    if (!m_current)
        return;
    // Join links come from calendar data: only web links are opened.
    const QString scheme = m_current->joinURL.scheme().toLower();
    if (scheme == u"https" || scheme == u"http")
        QDesktopServices::openUrl(m_current->joinURL);
}

void MeetingManager::setCurrent(const std::optional<Meeting> &meeting)
{
    if (m_current == meeting)
        return;
    m_current = meeting;
    Q_EMIT currentChanged();
}
