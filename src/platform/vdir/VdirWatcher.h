#pragma once

#include "FolderWatcher.h"
#include "Scheduler.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>

class BackgroundRunner;

// Tells when anything in a vdir root changes: a collection added, removed or renamed, an item
// written (also rewritten in place), moved or deleted, a metadata file changed. Watches the
// root and each collection folder through the program's FolderWatcher, follows collections
// as they come and go, and coalesces a burst of events into one changed() 0.5 s after the
// first. A collection may be a link to a folder elsewhere (a sync tool's storage): whether it
// leads to a folder is looked at on the runner, since its target may sit on a mount that hangs,
// when it is there at start, appears, is replaced, or its folder goes; one leading nowhere yet
// waits in the nearest folder on its target's path for the next name on it to appear. Nothing
// is polled. Main thread only.
class VdirWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr double coalesceDelay = 0.5;

    VdirWatcher(QString root, FolderWatcher &folders, Scheduler &scheduler, std::shared_ptr<BackgroundRunner> runner,
                QObject *parent = nullptr);
    ~VdirWatcher() override;

    // Starts watching (idempotent); false when the root cannot be watched (a later start
    // tries again).
    bool start();
    void stop();
    bool isWatching() const { return m_watching; }
    // Folders under watch, the root included.
    int watchedFolderCount() const { return int(m_folders.size()); }
    // Folders where links leading nowhere wait for their target.
    QStringList awaitedFolders() const;
    // A look at links is under way or due.
    bool isLooking() const { return m_looking || !m_toLook.isEmpty(); }

Q_SIGNALS:
    void changed();

private:
    // What one name of the root turned out to be, looked at off the main thread.
    struct Seen {
        enum class Kind { gone, other, folder, dangling };
        QString name;
        Kind kind = Kind::gone;
        // For a dangling link: the nearest folder on its target's path, and the name that must
        // appear in it next ("" when there is none: a loop of links).
        QString awaitIn;
        QString awaitName;
    };
    struct Await {
        QString folder;
        QString name;
    };

    // Off the main thread: the target's side may hang.
    static Seen look(const QString &root, const QString &name);
    void folderChanged(const FolderWatcher::Event &event);
    void rootEntryChanged(const FolderWatcher::Event &event);
    void folderGone(const QString &folder);
    void watchCollections();
    bool watch(const QString &path);
    void forgetList(const QString &name);
    void lookAt(const QString &name);
    void lookNext();
    void looked(quint64 generation, const QList<Seen> &seen);
    void apply(const Seen &seen);
    void await(const QString &name, const QString &folder, const QString &entry);
    void stopAwaiting(const QString &name);
    void schedule();

    QString m_root;
    FolderWatcher &m_watcher;
    Scheduler &m_scheduler;
    std::shared_ptr<BackgroundRunner> m_runner;
    bool m_watching = false;
    QSet<QString> m_folders;
    TaskHandle m_pending;
    // Links to look at next, and those being looked at; a name touched meanwhile is looked at
    // again, its stale answer dropped. One look at a time: a target that hangs holds one thread.
    QSet<QString> m_toLook;
    QSet<QString> m_inFlight;
    bool m_looking = false;
    quint64 m_generation = 0;
    // Per dangling link, where it waits; that folder is watched by `m_awaiter`, so letting it go
    // never touches this watcher's own interest in the same folder (the root, a collection).
    QHash<QString, Await> m_awaiting;
    QObject m_awaiter;
};
