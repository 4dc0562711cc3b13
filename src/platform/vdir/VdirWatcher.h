#pragma once

#include "FolderWatcher.h"
#include "Scheduler.h"

#include <QObject>
#include <QSet>
#include <QString>

// Tells when anything in a vdir root changes: a collection added, removed or renamed, an item
// written (also rewritten in place), moved or deleted, a metadata file changed. Watches the
// root and each collection folder through the program's FolderWatcher, follows collections
// as they come and go, and coalesces a burst of events into one changed() 0.5 s after the
// first. Nothing is polled. Main thread only.
class VdirWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr double coalesceDelay = 0.5;

    VdirWatcher(QString root, FolderWatcher &folders, Scheduler &scheduler, QObject *parent = nullptr);
    ~VdirWatcher() override;

    // Starts watching (idempotent); false when the root cannot be watched (a later start
    // tries again).
    bool start();
    void stop();
    bool isWatching() const { return m_watching; }
    // Folders under watch, the root included.
    int watchedFolderCount() const { return int(m_folders.size()); }

Q_SIGNALS:
    void changed();

private:
    void folderChanged(const FolderWatcher::Event &event);
    void folderGone(const QString &folder);
    void watchCollections();
    void watch(const QString &path);
    void schedule();

    QString m_root;
    FolderWatcher &m_watcher;
    Scheduler &m_scheduler;
    bool m_watching = false;
    QSet<QString> m_folders;
    TaskHandle m_pending;
};
