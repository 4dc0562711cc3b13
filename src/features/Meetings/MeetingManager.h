#pragma once

#include "Meeting.h"

#include <QObject>
#include <optional>

class LiveActivityCoordinator;

// The meetings model. Until the calendar reader is wired in there is never a current meeting.
class MeetingManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasCurrent READ hasCurrent NOTIFY currentChanged)
    Q_PROPERTY(Meeting current READ currentOrEmpty NOTIFY currentChanged)

public:
    using Meeting = ::Meeting;

    explicit MeetingManager(LiveActivityCoordinator *coordinator, QObject *parent = nullptr);
    ~MeetingManager() override;

    const std::optional<Meeting> &current() const { return m_current; }
    bool hasCurrent() const { return m_current.has_value(); }
    Meeting currentOrEmpty() const { return m_current.value_or(Meeting{}); }

    virtual void start();
    virtual void stop();
    // Opens the current meeting's join link; nothing without a current meeting.
    Q_INVOKABLE virtual void join();

Q_SIGNALS:
    void currentChanged();

protected:
    LiveActivityCoordinator *coordinator() const { return m_coordinator; }
    void setCurrent(const std::optional<Meeting> &meeting);

private:
    LiveActivityCoordinator *m_coordinator;
    std::optional<Meeting> m_current;
};
