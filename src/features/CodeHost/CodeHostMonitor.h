#pragma once

#include "CodeHostAnswers.h"
#include "Scheduler.h"

#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>
#include <optional>

class Clock;
class HttpClient;
class IntegrationsStore;
struct HttpResponse;

// The user's open pull requests on GitHub (at most eight rows) with the CI state of each head
// commit, for the code-hosting module, which makes one per visit and runs its 90 s loop while
// it is shown. The token is read from the integration settings at every refresh; nothing is
// stored. A refresh that fails keeps the last list.
class CodeHostMonitor : public QObject {
    Q_OBJECT
public:
    using CIState = CodeHostAnswers::CIState;
    using PR = CodeHostAnswers::Row;
    // keyringLocked / keyringUnavailable: the token cannot be read now, which is not "no token";
    // waitingForKeyring: the keyring has not answered yet (its first look of the run, or an
    // unlock prompt that is up), so nothing is known.
    enum class LoadKind { idle, loading, needsToken, error, keyringLocked, keyringUnavailable, waitingForKeyring };
    struct LoadState {
        LoadKind kind = LoadKind::idle;
        QString message; // the error's text
        friend bool operator==(const LoadState &, const LoadState &) = default;
    };
    struct Environment {
        HttpClient &http;
        IntegrationsStore &integrations;
        // An origin without a path: https://api.github.com, or a test's server.
        QUrl apiRoot;
        Scheduler &scheduler;
        Clock &clock;
    };
    static constexpr double timeout = 20;
    // An unforced refresh this soon after a success, still idle, sends nothing.
    static constexpr double freshFor = 60;
    static constexpr double refreshInterval = 90;
    // The build's API root.
    static QUrl standardApiRoot();
    static QUrl searchUrl(const QUrl &apiRoot);
    static QString controlCharacterInToken();

    explicit CodeHostMonitor(Environment environment, QObject *parent = nullptr);
    ~CodeHostMonitor() override;

    const QList<PR> &prs() const { return m_prs; }
    const LoadState &state() const { return m_state; }
    bool isLoading() const { return m_loading; }

    // At most one refresh at a time; `finished` runs when this call's work ends (at once when it
    // sends nothing), on the main thread. A forced one (the user's) asks a locked keyring to
    // unlock; the loop's never prompts.
    void refresh(bool force, std::function<void()> finished = {});
    // Refreshes at once (unforced), then every 90 s after each refresh ends, until stopped. A
    // second start while running does nothing.
    void startAutoRefresh();
    // Ends the loop; a refresh under way runs to its end.
    void stopAutoRefresh();
    bool isAutoRefreshing() const { return m_looping; }

Q_SIGNALS:
    void prsChanged();
    void stateChanged();

private:
    using Answer = std::function<void(const HttpResponse &)>;
    void proceed(std::function<void()> finished);
    void fail(const QString &message, const std::function<void()> &finished);
    void get(const QUrl &url, const QByteArray &bearer, qint64 maxBytes, Answer answer);
    void lookUp(const PR &row, const QByteArray &bearer, std::function<void(CIState)> done);
    void setState(LoadState state);
    void pass(quint64 loop);

    Environment m_env;
    QList<PR> m_prs;
    LoadState m_state;
    bool m_loading = false;
    // Monotonic seconds of the last success.
    std::optional<double> m_lastFetch;
    bool m_looping = false;
    quint64 m_loop = 0;
    TaskHandle m_sleep;
};
