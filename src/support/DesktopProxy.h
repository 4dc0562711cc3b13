#pragma once

#include "HttpHelperProtocol.h"
#include "Scheduler.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>

class Clock;

// The desktop's proxy for a URL, as libcurl takes it ("http://host:3128", "socks5h://host:1080";
// "" straight to the server). Reading it may take long or never end (a PAC file on a server that
// takes the connection and never answers), so it is asked where nothing else waits on it.
class DesktopProxy {
public:
    using Answered = std::function<void(QString proxy)>;
    virtual ~DesktopProxy() = default;
    // `answered` runs later on the thread that asked, never once this object is gone; or never,
    // when the desktop's look-up does not end.
    virtual void lookUp(const QUrl &url, Answered answered) = 0;

    // libproxy (GNOME's and KDE's settings, PAC where its plugin is installed) on one thread of
    // the process's own, used by every client and never joined: quitting neither waits for a
    // look-up nor tears libproxy down under one.
    static std::shared_ptr<DesktopProxy> libproxy();
    // libproxy's answer ("direct://", "http://host:port", "socks://host:port", …, best first) as
    // libcurl takes it: its first proxy libcurl can use, a SOCKS one resolving names itself.
    static QString fromLibproxy(const QStringList &proxies);
};

// Each URL's desktop proxy for the HTTP client, decided on the main thread: a look-up per origin
// at a time, its answer kept for kKeptSeconds; a request waits for it at most kDeadlineSeconds,
// then fails with deadlineText(). An answer that comes after the deadline is still kept.
class DesktopProxyAnswers {
public:
    struct Decision {
        QString proxy; // as libcurl takes it; "" straight to the server
        QString failure; // when no proxy could be decided: why, and the request fails with it
    };
    using Decided = std::function<void(Decision)>;

    static constexpr double kDeadlineSeconds = 4;
    static constexpr double kKeptSeconds = 60;
    // Origins being looked up at once, at most; a request for another fails at once.
    static constexpr int kMaxAsked = 16;
    // Answers kept at most; past it the oldest go first.
    static constexpr int kMaxKept = HttpHelperProtocol::KeptProxies::kMaxKept;

    DesktopProxyAnswers(Scheduler &scheduler, const Clock &clock, std::shared_ptr<DesktopProxy> desktop);
    ~DesktopProxyAnswers();
    DesktopProxyAnswers(const DesktopProxyAnswers &) = delete;
    DesktopProxyAnswers &operator=(const DesktopProxyAnswers &) = delete;

    // `decided` runs once, on this thread: at once for a kept answer, else when the desktop
    // answers or the deadline passes, whichever is first; never once this object is gone.
    void decide(const QUrl &url, Decided decided);

    // Each answer the desktop gives, as it comes: its origin, proxy and seconds kept.
    using Told = std::function<void(const QString &origin, const QString &proxy, double keptSeconds)>;
    void setTold(Told told) { m_told = std::move(told); }
    // An answer learnt before (in an earlier process) for an origin (HttpClient::originOf), kept
    // `seconds` more (kKeptSeconds at most).
    void keep(const QString &origin, const QString &proxy, double seconds);

    static QString deadlineText();

private:
    struct Waiter {
        QString origin;
        Decided decided;
        TaskHandle deadline;
    };
    void answered(const QString &origin, const QString &proxy);

    Scheduler &m_scheduler;
    const Clock &m_clock;
    std::shared_ptr<DesktopProxy> m_desktop;
    HttpHelperProtocol::KeptProxies m_kept;
    // Origins whose look-up is under way (answered or not, it is asked once).
    std::unordered_set<QString> m_asked;
    std::unordered_map<quint64, Waiter> m_waiters;
    quint64 m_lastWaiter = 0;
    Told m_told;
    // Answers from the desktop check it, so none reaches a gone object.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
