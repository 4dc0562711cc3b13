#pragma once

#include "FolderWatcher.h"

#include <QHash>

// A folder watcher whose events the test sends; it remembers who watches what.
class FakeFolderWatcher final : public FolderWatcher {
public:
    // Per folder, each user's kinds.
    QHash<QString, QHash<const QObject *, Changes>> users;
    // Per folder, the kinds its users asked for together (what the kernel would report).
    QHash<QString, Changes> watched;
    // Folders watch() refuses, as if they did not exist.
    QStringList missing;

    bool watch(const QString &folder, Changes kinds, QObject *user) override
    {
        if (missing.contains(folder))
            return false;
        users[folder].insert(user, kinds);
        settle(folder);
        return true;
    }
    void unwatch(const QString &folder, const QObject *user) override
    {
        const auto it = users.find(folder);
        if (it == users.end())
            return;
        it->remove(user);
        settle(folder);
    }
    bool isWatching(const QString &folder, const QObject *user) const override
    {
        return users.value(folder).contains(user);
    }
    // Whether anyone watches it.
    bool isWatching(const QString &folder) const { return watched.contains(folder); }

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
        users.remove(folder);
        if (watched.remove(folder))
            Q_EMIT folderGone(folder);
    }

private:
    void settle(const QString &folder)
    {
        const auto it = users.find(folder);
        if (it == users.end() || it->isEmpty()) {
            users.remove(folder);
            watched.remove(folder);
            return;
        }
        Changes all;
        for (Changes kinds : std::as_const(*it))
            all |= kinds;
        watched.insert(folder, all);
    }
};
