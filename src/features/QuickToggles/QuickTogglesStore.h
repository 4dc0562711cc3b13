#pragma once

#include "FeatureRegistry.h"
#include "Scheduler.h"
#include "WatchToken.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QuickToggles;

// The dark-mode and mute states of the Quick Toggles module: a theme change or a mute change the
// sound server announces is taken at once; while a view watches, a poll every 2 s reads the
// cached states as well (no D-Bus call, no process). Unwatched, nothing runs on a timer. Only
// real changes are published.
class QuickTogglesStore : public QObject, public Watchable {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_INTERFACES(Watchable)
    Q_PROPERTY(bool isDark READ isDark NOTIFY isDarkChanged)
    Q_PROPERTY(bool isMuted READ isMuted NOTIFY isMutedChanged)

public:
    static constexpr double pollInterval = 2.0;
    // The optimistic flip is checked against the desktop this much later.
    static constexpr double recheckDelay = 0.6;

    QuickTogglesStore(QuickToggles &toggles, Scheduler &scheduler, QObject *parent = nullptr);
    ~QuickTogglesStore() override;
    static QuickTogglesStore *create(QQmlEngine *engine, QJSEngine *)
    {
        return FeatureRegistry::singleton<QuickTogglesStore>(engine);
    }

    bool isDark() const { return m_isDark; }
    bool isMuted() const { return m_isMuted; }

    void start();
    void stop();
    WatchToken watch() override { return WatchToken::of(this); }
    bool isPolling() const { return m_poll.isActive(); }

    // Reads both states again now.
    Q_INVOKABLE void refresh();
    // Shows the opposite of the desktop's current appearance at once, asks the desktop for it
    // and reads the truth again 0.6 s later.
    Q_INVOKABLE void toggleDark();
    // Flips the mute and reads the state again when the attempt ended.
    Q_INVOKABLE void toggleMute();

Q_SIGNALS:
    void isDarkChanged();
    void isMutedChanged();

private:
    void setDark(bool dark);
    void setMuted(bool muted);

    QuickToggles &m_toggles;
    Scheduler &m_scheduler;
    bool m_isDark = false;
    bool m_isMuted = false;
    int m_watchers = 0;
    TaskHandle m_poll;
    TaskHandle m_recheck;
};
