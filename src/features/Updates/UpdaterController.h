#pragma once

#include <QString>
#include <QUrl>

// What a check found: the release's display version and, when it has one, the http(s) page
// that tells about it.
struct UpdateItem {
    QString displayVersion;
    QUrl releaseNotes;
    bool operator==(const UpdateItem &) const = default;
};

// Hears how each check ended: exactly one of the three per check, on any thread.
class UpdaterDelegate {
public:
    virtual void updaterFoundValidUpdate(const UpdateItem &item) = 0;
    virtual void updaterFoundNoUpdate() = 0;
    // Any failure; the reason is the controller's to log.
    virtual void updaterAbortedCheck() = 0;

protected:
    ~UpdaterDelegate() = default;
};

// The program's updater: checks on its own schedule once started and when asked, and reports
// every check to its delegate. A Linux program is updated by the package manager, so the
// program's controller only tells of a newer release; one that can install is a test's.
class UpdaterController {
public:
    virtual ~UpdaterController() = default;

    // Set once, before startUpdater(); the delegate outlives the controller.
    void setDelegate(UpdaterDelegate *delegate) { m_delegate = delegate; }
    // Begins the scheduled checks. Idempotent.
    virtual void startUpdater() = 0;
    // One check now; it ends with exactly one delegate callback.
    virtual void checkForUpdates() = 0;
    // Whether a check started by "Update Now" installs what it finds.
    virtual bool canInstallUpdates() const = 0;

protected:
    UpdaterDelegate *delegate() const { return m_delegate; }

private:
    UpdaterDelegate *m_delegate = nullptr;
};
