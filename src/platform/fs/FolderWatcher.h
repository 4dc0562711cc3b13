#pragma once

#include <QFlags>
#include <QObject>
#include <QString>

// Changes inside watched folders (one level, not their subfolders), as the kernel reports them:
// event-driven, nothing polls. A folder is watched until unwatch(), or until it is removed or
// moved away (folderGone). Main thread.
class FolderWatcher : public QObject {
    Q_OBJECT

public:
    enum class Change {
        created = 0x1, // a name appeared (made here or moved in)
        written = 0x2, // a file's content is complete: closed after writing, or moved in whole
        removed = 0x4, // a name went away (deleted or moved out)
        modified = 0x8, // content grew or changed (each write; only for watchers asking for it)
    };
    Q_DECLARE_FLAGS(Changes, Change)

    struct Event {
        QString folder; // as given to watch()
        QString name; // the entry's name inside it
        Changes what;
        bool isFolder = false;
    };

    using QObject::QObject;
    ~FolderWatcher() override = default;

    // Starts reporting the given kinds of change in `folder`; false when it is not a folder
    // that can be watched. Watching a folder again replaces the kinds.
    virtual bool watch(const QString &folder, Changes kinds) = 0;
    virtual void unwatch(const QString &folder) = 0;
    virtual bool isWatching(const QString &folder) const = 0;

Q_SIGNALS:
    void changed(const FolderWatcher::Event &event);
    // The folder itself was removed or moved away; it is no longer watched.
    void folderGone(const QString &folder);
    // The kernel dropped events: a watcher that keeps a picture of a folder reads it again.
    void overflowed();
};

Q_DECLARE_OPERATORS_FOR_FLAGS(FolderWatcher::Changes)
Q_DECLARE_METATYPE(FolderWatcher::Event)
