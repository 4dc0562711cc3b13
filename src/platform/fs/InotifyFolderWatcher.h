#pragma once

#include "FolderWatcher.h"

#include <QHash>
#include <QList>

class QSocketNotifier;

// FolderWatcher on one inotify descriptor, read on the main loop when it has events. The kernel
// keeps one watch per folder whatever the path, so the users of a folder share it, each under
// every name it gave (a link and its target, a link to an ancestor): it is asked for what they
// want together and removed when the last name is let go.
class InotifyFolderWatcher final : public FolderWatcher {
    Q_OBJECT

public:
    explicit InotifyFolderWatcher(QObject *parent = nullptr);
    ~InotifyFolderWatcher() override;

    bool watch(const QString &folder, Changes kinds, QObject *user) override;
    void unwatch(const QString &folder, const QObject *user) override;
    bool isWatching(const QString &folder, const QObject *user) const override;

private:
    struct Interest {
        QString folder; // as this user named it
        Changes kinds;
    };
    struct Watch {
        // Each user's names for the folder.
        QHash<const QObject *, QList<Interest>> users;
        // What the kernel was last asked to report.
        Changes asked;
    };

    void readEvents();
    void forget(int descriptor);
    int descriptorOf(const QString &folder, const QObject *user) const;
    // Ends one name of `user` for the folder, or all of them when `folder` is null.
    void release(int descriptor, const QObject *user, const QString &folder);
    // Asks the kernel for exactly what the users want together.
    void narrow(int descriptor);
    void userGone(const QObject *user);

    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    QHash<int, Watch> m_watches;
    QHash<const QObject *, QMetaObject::Connection> m_users;
};
