#include "MeetingManager.h"


MeetingManager::MeetingManager(std::unique_ptr<MeetingSource> source, LiveActivityCoordinator *coordinator,
                               QObject *parent)
    : QObject(parent), m_source(std::move(source)), m_coordinator(coordinator)
{
    m_source->changed = [this] { setCurrent(m_source->current()); };
}

MeetingManager::~MeetingManager() = default;

void MeetingManager::start()
{
    setCurrent(m_source->current());
}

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
        m_source->openLink(m_current->joinURL);
}

void MeetingManager::setCurrent(const std::optional<Meeting> &meeting)
{
    if (m_current == meeting)
        return;
    m_current = meeting;
    Q_EMIT currentChanged();
}
