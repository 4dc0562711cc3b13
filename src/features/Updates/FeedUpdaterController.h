#pragma once

#include "Scheduler.h"
#include "UpdaterController.h"

#include <QString>
#include <QUrl>

#include <memory>

class HttpClient;

// The program's updater: reads the project's AppStream release feed over HTTP and tells whether
// its newest stable release is newer than the installed version. It installs nothing (the
// package manager does). Checks: when asked, 10 minutes after start, then daily.
class FeedUpdaterController final : public UpdaterController {
public:
    static constexpr double firstCheckDelay = 10 * 60;
    static constexpr double checkInterval = 24 * 60 * 60;
    static constexpr double requestTimeout = 30;
    static constexpr qint64 maxFeedBytes = 1000 * 1000;

    FeedUpdaterController(HttpClient &http, QUrl feed, QString installedVersion, Scheduler &scheduler);
    ~FeedUpdaterController() override;

    // The build's feed address (HALYN_UPDATE_FEED_URL); empty when the build names none or
    // names anything but https.
    static QUrl standardFeed();

    void startUpdater() override;
    void checkForUpdates() override;
    bool canInstallUpdates() const override { return false; }

private:
    void scheduleNext(double seconds);
    void fail(const QString &why);

    HttpClient &m_http;
    QUrl m_feed;
    QString m_installed;
    Scheduler &m_scheduler;
    TaskHandle m_next;
    bool m_started = false;
    QString m_lastFailure;
    // Completions that outlive the controller find this gone.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
