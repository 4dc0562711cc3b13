#pragma once

#include "FolderWatcher.h"

#include <QHash>

// A folder watcher whose events the test sends; it remembers what is watched.
class FakeFolderWatcher final : public FolderWatcher {
public:
    QHash<QString, Changes> watched;
    // Folders watch() refuses, as if they did not exist.
    QStringList missing;

    bool watch(const QString &folder, Changes kinds) override
    {
        if (missing.contains(folder))
            return false;
        watched.insert(folder, kinds);
        return true;
    }
    void unwatch(const QString &folder) override { watched.remove(folder); }
    bool isWatching(const QString &folder) const override { return watched.contains(folder); }

    // Sends the event only when the folder is watched for one of its kinds, as the kernel would.
    void send(const QString &folder, const QString &name, Changes what, bool isFolder = false)
    {
        const auto it = watched.constFind(folder);
        if (it == watched.constEnd() || !(what & *it))
            return;
        Q_EMIT changed({folder, name, what & *it, isFolder});
    }
    // The kernel dropped events.
    void overflow() { Q_EMIT overflowed(); }
    void remove(const QString &folder)
    {
        if (watched.remove(folder))
            Q_EMIT folderGone(folder);
    }
};
