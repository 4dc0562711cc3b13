#pragma once

#include <QFlags>
#include <QObject>
#include <QString>

// Changes inside watched folders (one level, not their subfolders), as the kernel reports them:
// event-driven, nothing polls. One watcher serves the whole program, so each call names its
// user: a user's interest in a folder lasts until that user unwatches it (or is destroyed), or
// the folder is removed or moved away (folderGone); another user's watch or unwatch of the same
// folder leaves it alone, as does its own unwatch of another name for it (a link). `changed` reaches everyone listening: a user takes the events of the
// folders it watches (under the name it gave), whose `what` may also hold kinds another user of
// that folder asked for. Main thread.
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

    // Starts reporting the given kinds of change in `folder` for `user`; false when it is not a
    // folder that can be watched. The same user watching a folder again replaces its kinds.
    virtual bool watch(const QString &folder, Changes kinds, QObject *user) = 0;
    // Ends `user`'s interest in `folder`; the others' stays.
    virtual void unwatch(const QString &folder, const QObject *user) = 0;
    virtual bool isWatching(const QString &folder, const QObject *user) const = 0;

Q_SIGNALS:
    void changed(const FolderWatcher::Event &event);
    // The folder itself was removed or moved away; it is no longer watched, for any user.
    void folderGone(const QString &folder);
    // The kernel dropped events: a watcher that keeps a picture of a folder reads it again.
    void overflowed();
};

Q_DECLARE_OPERATORS_FOR_FLAGS(FolderWatcher::Changes)
Q_DECLARE_METATYPE(FolderWatcher::Event)
