#pragma once

#include "HttpClient.h"
#include "HttpHelperProtocol.h"
#include "Scheduler.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <memory>
#include <unordered_map>

class Clock;
class QObject;
class QProcess;

// The program's client: each exchange is made by halyn-http, a helper process of ours that runs
// NetworkHttpClient (libcurl, TLS, the desktop's proxy through libproxy), so none of that web
// stack is ever loaded here. The helper starts with the first request and is told to end once
// nothing has been asked of it for `idleSeconds`; a stuck proxy look-up or TLS library ends with
// it. Completions come back on this thread, never inside send(); the time-out is kept here too,
// so an exchange ends in time whatever the helper does. A helper that stops or answers out of
// form fails what it had, and the next request starts a new one; so does one that says nothing
// of a request whose time ran out, and one killed by a signal before its Hello. A helper file
// that cannot start (or exits before its Hello), or speaks another version (Halyn was updated
// under us), is not started again until it changes (or a minute passes).
// The desktop's proxy answers the helper learns are kept here, so they outlive it.
class HelperHttpClient final : public HttpClient {
public:
    struct Options {
        // The helper program; empty: standardProgram().
        QString program = {};
        double idleSeconds = 20;
        // Keeps the desktop's proxy answers; none: the system clock.
        const Clock *clock = nullptr;
    };

    HelperHttpClient(Scheduler &scheduler, Options options);
    // Ends the helper (SIGKILL): nothing it does is kept.
    ~HelperHttpClient() override;

    // The program's client on the Qt scheduler, made on first use (main thread). At quit its
    // helper is ended at once; the client itself lives on to the process's end.
    static HelperHttpClient &shared();
    // halyn-http beside this program, else in the installed helpers' folder; empty when neither is there.
    static QString standardProgram();

    void send(const HttpRequest &request, Completion completion) override;

    // The helper's process id while one runs, else 0.
    qint64 helperProcessId() const;
    // The origins whose desktop proxy answer is kept here and still good.
    QStringList keptProxyOrigins() const;

    // Error texts.
    static QString stoppedText();
    static QString endedAtStartText();
    static QString missingText();
    static QString updatedText();
    static QString tooLargeToSendText();
    static QString notSendableText();

    // A helper that says nothing of a request this long after its time ran out here is stuck.
    static constexpr double kWordGraceSeconds = 2;
    // A helper told to end that is still there this much later is killed.
    static constexpr double kEndGraceSeconds = 2;
    // A helper file that could not start is tried again this much later, or once it changed.
    static constexpr double kStartRetrySeconds = 60;

private:
    // Starts the helper if none runs; false when it cannot be started.
    bool ensureHelper();
    void readAnswers();
    // The helper ended: lost, or when it never said its Hello, unable to start.
    void helperEnded();
    // The helper crashed or spoke out of form: what it had fails with `text`, and it is let go;
    // the next request starts another.
    void helperLost(const QString &text = stoppedText());
    // The helper file cannot serve (no start, another version): what it had fails with `text`,
    // and the file is not started again for `seconds` unless it changes.
    void refuseFile(const QString &text, double seconds);
    // An exchange's time ran out here; the helper has a moment to say so too.
    void timedOutHere(quint64 id);
    // Lets the helper go once it has nothing to do: its input closes, so it ends by itself.
    void retire();
    // Lets go of the current helper without waiting for it; SIGKILL when `kill`.
    void release(bool kill);
    // The largest frame the helper may send for what it was given and has not answered.
    qint64 answerCap() const;
    void endAll();

    struct Refusal {
        QString file; // the file's identity when refused
        QString text;
        double until = 0;
    };

    Scheduler &m_scheduler;
    const Clock &m_clock;
    Options m_options;
    TaskHandle m_idle;
    // Also where the helper's signals land: its home outlives every helper.
    HttpExchanges m_exchanges;
    QProcess *m_helper = nullptr; // child of m_exchanges.home()
    HttpHelperProtocol::Frames m_answers{0};
    // The body cap of each request the current helper has not answered yet, timed out here or not.
    std::unordered_map<quint64, qint64> m_unanswered;
    // Exchanges that timed out here and that the current helper has not answered yet.
    std::unordered_map<quint64, TaskHandle> m_silent;
    bool m_greeted = false; // the current helper said its Hello
    QString m_file; // the current helper's file identity
    std::optional<Refusal> m_refused;
    HttpHelperProtocol::KeptProxies m_proxies;
};
