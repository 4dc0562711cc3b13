#pragma once

#include "AppFeature.h"
#include "FeatureRegistry.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QString>

class LiveActivityCoordinator;

// The Downloads-folder monitor. Until the folder watcher is wired in it watches nothing and
// posts no notice.
class DownloadManager : public QObject, public AppFeature {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged)

public:
    // An empty folder means the user's Downloads folder.
    explicit DownloadManager(LiveActivityCoordinator *coordinator, const QString &folder = {},
                             QObject *parent = nullptr);
    ~DownloadManager() override;
    static DownloadManager *create(QQmlEngine *engine, QJSEngine *) { return FeatureRegistry::singleton<DownloadManager>(engine); }

    bool isRunning() const { return m_running; }
    QString folder() const { return m_folder; }

    // Idempotent; paused across sleep and stopped at quit.
    void start() override;
    void stop();
    void sleep() override { stop(); }
    void wake() override { start(); }
    void flush() override { stop(); }

Q_SIGNALS:
    void isRunningChanged();

protected:
    LiveActivityCoordinator *coordinator() const { return m_coordinator; }

private:
    LiveActivityCoordinator *m_coordinator;
    QString m_folder;
    bool m_running = false;
};
