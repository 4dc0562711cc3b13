/*
 * Fetches the release feed on a timer or on request and reports the outcome to the delegate.
 * Starting arms the first check; each timer run arms the next one and then sends the request. The
 * response passes through the feed parser and the version comparison, and ends as an update found,
 * none found or an aborted check. m_lastFailure links the runs, so that a repeated failure isn't
 * logged again.
 */
#include "FeedUpdaterController.h"

#include "HttpClient.h"
#include "Log.h"
#include "ReleaseFeed.h"

FeedUpdaterController::FeedUpdaterController(HttpClient &http, QUrl feed, QString installedVersion,
                                             Scheduler &scheduler)
    : m_http(http), m_feed(std::move(feed)), m_installed(std::move(installedVersion)), m_scheduler(scheduler)
{}

FeedUpdaterController::~FeedUpdaterController() = default;

QUrl FeedUpdaterController::standardFeed()
{
    const QUrl url(QStringLiteral(HALYN_UPDATE_FEED_URL), QUrl::StrictMode);
    if (url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty())
        return url;
    return {};
}

void FeedUpdaterController::startUpdater()
{
    if (m_started)
        return;
    m_started = true;
    scheduleNext(firstCheckDelay);
}

void FeedUpdaterController::scheduleNext(double seconds)
{
    m_next = m_scheduler.after(seconds, [this] {
        // Armed before the check, so a failed or unanswered request can't end the daily rhythm.
        scheduleNext(checkInterval);
        checkForUpdates();
    });
}

void FeedUpdaterController::checkForUpdates()
{
    HttpRequest request;
    request.url = m_feed;
    request.timeoutSeconds = requestTimeout;
    request.maxBodyBytes = maxFeedBytes;
    std::weak_ptr<int> alive = m_alive;
    m_http.send(request, [this, alive](const HttpResponse &response) {
        // Must come first: the response may arrive after the destructor, and then no member may be
        // touched.
        if (alive.expired())
            return;
        UpdaterDelegate *listener = delegate();
        if (!response.isSuccess()) {
            fail(response.error == HttpResponse::Error::none       ? QStringLiteral("HTTP %1").arg(response.status)
                 : response.error == HttpResponse::Error::tooLarge ? QStringLiteral("the feed is over 1 MB")
                                                                   : response.errorString);
            if (listener)
                listener->updaterAbortedCheck();
            return;
        }
        const std::optional<QList<ReleaseFeed::Release>> releases = ReleaseFeed::parse(response.body);
        if (!releases) {
            fail(QStringLiteral("the feed is no AppStream release list"));
            if (listener)
                listener->updaterAbortedCheck();
            return;
        }
        // Cleared once the feed is readable, so a failure that returns after a good check is
        // logged again.
        m_lastFailure.clear();
        const std::optional<ReleaseFeed::Release> newer = ReleaseFeed::newerThan(*releases, m_installed);
        if (!listener)
            return;
        if (newer)
            listener->updaterFoundValidUpdate(UpdateItem{newer->version, newer->url});
        else
            listener->updaterFoundNoUpdate();
    });
}

void FeedUpdaterController::fail(const QString &why)
{
    // An offline machine fails every day for the same reason: say it once.
    if (why == m_lastFailure)
        return;
    m_lastFailure = why;
    Log::write(QStringLiteral("update check failed: ") + why);
}
