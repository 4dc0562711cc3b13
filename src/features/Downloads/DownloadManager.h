#pragma once

#include "AppFeature.h"
#include "DownloadScan.h"
#include "FeatureRegistry.h"
#include "Scheduler.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class BackgroundRunner;
class FolderWatcher;
class LiveActivityCoordinator;

// The downloads monitor: watches the user's Downloads folder for browsers' partial files,
// shows the newest as the "download" notice while any exists and flashes "download.done" when
// one gives way to its finished file. It only reads the folder. A change of the folder starts a
// scan; while partial files exist a 0.6 s poll follows their growth; nothing runs otherwise.
// Scans run one at a time off the main thread; a change during a scan gives one more scan after
// it, and a scan that returns after stop() is dropped.
class DownloadManager : public QObject, public AppFeature {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged)
    Q_PROPERTY(bool hasActive READ hasActive NOTIFY activeChanged)
    Q_PROPERTY(QString activeName READ activeName NOTIFY activeChanged)
    Q_PROPERTY(bool hasKnownTotal READ hasKnownTotal NOTIFY activeChanged)
    // The ring's drawn arc (0.02…1) and the trailing text.
    Q_PROPERTY(double ringArc READ ringArc NOTIFY activeChanged)
    Q_PROPERTY(QString label READ label NOTIFY activeChanged)
    Q_PROPERTY(double doneWingWidth READ doneWing CONSTANT)

public:
    static constexpr double pollInterval = 0.6;
    // When neither the folder nor the folder above it can be watched.
    static constexpr double fallbackInterval = 2.0;
    static constexpr double doneShownFor = 5.0;
    static constexpr double doneWingWidth = 180.0;

    // An empty folder means the user's Downloads folder (XDG), else "Downloads" in the home folder.
    DownloadManager(LiveActivityCoordinator *coordinator, FolderWatcher &folders,
                    std::shared_ptr<BackgroundRunner> runner, Scheduler &scheduler, const QString &folder = {},
                    QObject *parent = nullptr);
    ~DownloadManager() override;
    static DownloadManager *create(QQmlEngine *engine, QJSEngine *)
    {
        return FeatureRegistry::singleton<DownloadManager>(engine);
    }

    static QString standardFolder();

    bool isRunning() const { return m_running; }
    QString folder() const { return m_folder; }
    const std::optional<Download> &active() const { return m_active; }
    bool hasActive() const { return m_active.has_value(); }
    QString activeName() const { return m_active ? m_active->name : QString(); }
    bool hasKnownTotal() const;
    double ringArc() const;
    QString label() const;
    // The spinner's turn at `time` (seconds since 2001, a FrameTimeline's): one turn per 1.2 s.
    Q_INVOKABLE double spinnerAngle(double time) const;
    Q_INVOKABLE QString doneText(const QString &name) const;
    Q_INVOKABLE QString doneWord(const QString &name) const;
    double doneWing() const { return doneWingWidth; }
    bool isPolling() const { return m_poll.isActive(); }
    bool isFallback() const { return m_fallback; }
    bool isScanning() const { return m_scanning; }

    // Begins watching (idempotent): one scan at once.
    void start() override;
    // Ends watching and clears the notices, the active download and what was tracked.
    void stop();
    void sleep() override { stop(); }
    void wake() override { start(); }
    void flush() override { stop(); }

Q_SIGNALS:
    void isRunningChanged();
    void activeChanged();

private:
    void watchFolder();
    void unwatchAll();
    void folderChanged(const QString &folder, const QString &name);
    void folderGone(const QString &folder);
    void scan();
    void scanned(const DownloadScan::Result &result);
    void apply(const std::optional<Download> &download);
    void startPolling(double interval);

    LiveActivityCoordinator *m_coordinator;
    FolderWatcher &m_folders;
    std::shared_ptr<BackgroundRunner> m_runner;
    Scheduler &m_scheduler;
    QString m_folder;
    // The folder above, watched while the folder itself is missing.
    QString m_parent;

    bool m_running = false;
    bool m_fallback = false;
    bool m_toldMissing = false; // said once per spell without the folder
    bool m_scanning = false;
    // A change arrived while a scan ran: one more follows it.
    bool m_rescan = false;
    // Bumped by stop(): a scan of an earlier run is dropped when it returns.
    quint64 m_generation = 0;
    bool m_noticePosted = false;
    DownloadScan::Tracked m_tracked;
    std::optional<Download> m_active;
    TaskHandle m_poll;
    // What this monitor asked the program's watcher for (others may watch the same folders).
    bool m_watchingFolder = false;
    bool m_watchingParent = false;
    QMetaObject::Connection m_changedWatch;
    QMetaObject::Connection m_goneWatch;
};
