#pragma once

#include "FolderWatcher.h"

#include <QHash>

class QSocketNotifier;

// FolderWatcher on one inotify descriptor, read on the main loop when it has events.
class InotifyFolderWatcher final : public FolderWatcher {
    Q_OBJECT

public:
    explicit InotifyFolderWatcher(QObject *parent = nullptr);
    ~InotifyFolderWatcher() override;

    bool watch(const QString &folder, Changes kinds) override;
    void unwatch(const QString &folder) override;
    bool isWatching(const QString &folder) const override;

private:
    void readEvents();
    void forget(int descriptor);

    struct Watch {
        QString folder;
        Changes kinds;
    };
    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    QHash<int, Watch> m_watches;
};
