#pragma once

#include "AppFeature.h"
#include "FeatureRegistry.h"
#include "Meeting.h"
#include "MeetingSource.h"

#include <QObject>
#include <memory>
#include <QtQml/qqmlregistration.h>
#include <optional>

class LiveActivityCoordinator;

// The meetings model: the current meeting of its source.
class MeetingManager : public QObject, public AppFeature {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool hasCurrent READ hasCurrent NOTIFY currentChanged)
    Q_PROPERTY(Meeting current READ currentOrEmpty NOTIFY currentChanged)

public:
    using Meeting = ::Meeting;

    MeetingManager(std::unique_ptr<MeetingSource> source, LiveActivityCoordinator *coordinator,
                   QObject *parent = nullptr);
    ~MeetingManager() override;
    static MeetingManager *create(QQmlEngine *engine, QJSEngine *) { return FeatureRegistry::singleton<MeetingManager>(engine); }

    const std::optional<Meeting> &current() const { return m_current; }
    bool hasCurrent() const { return m_current.has_value(); }
    Meeting currentOrEmpty() const { return m_current.value_or(Meeting{}); }

    // Runs across sleep; stops at quit.
    void start() override;
    void stop();
    void flush() override { stop(); }
    // Opens the current meeting's join link; nothing without a current meeting.
    Q_INVOKABLE void join();

Q_SIGNALS:
    void currentChanged();

private:
    void setCurrent(const std::optional<Meeting> &meeting);

    std::unique_ptr<MeetingSource> m_source;
    LiveActivityCoordinator *m_coordinator;
    std::optional<Meeting> m_current;
};
