#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// One running program per user session. The first process takes an exclusive flock on
// "halyn.lock" in the runtime folder (the kernel drops it when the process dies, so a crash
// leaves no stale lock) and listens on "halyn.socket" beside it; a later launch finds the lock
// taken and asks the running one, through that socket, to open its panel.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    enum class Role {
        Primary, // this process runs the program
        Secondary, // another process already does
        Unavailable, // the lock could not be made: run, unguarded (logged)
    };

    // `folder`: the user's runtime folder ($XDG_RUNTIME_DIR).
    explicit SingleInstance(QString folder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock once; a Primary also starts listening for requests.
    Role claim();
    // From a Secondary: asks the Primary to open its panel. Waits at most `timeoutMs` for the
    // running program to accept (it may be starting up). False when it could not be reached.
    bool requestOpen(int timeoutMs) const;

    QString lockPath() const;
    QString socketPath() const;

Q_SIGNALS:
    // A later launch asked for the panel.
    void openRequested();

private:
    void acceptRequests();

    QString m_folder;
    int m_lockFd = -1;
    QLocalServer *m_server = nullptr;
};
