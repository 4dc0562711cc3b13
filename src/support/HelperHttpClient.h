#pragma once

#include "HttpClient.h"
#include "HttpHelperProtocol.h"
#include "Scheduler.h"

#include <QString>
#include <memory>
#include <unordered_map>

class QObject;
class QProcess;

// The program's client: each exchange is made by halyn-http, a helper process of ours that runs
// NetworkHttpClient (libcurl, TLS, the desktop's proxy through libproxy), so none of that web
// stack is ever loaded here. The helper starts with the first request and is told to end once
// nothing has been asked of it for `idleSeconds`; a stuck proxy look-up or TLS library ends with
// it. Completions come back on this thread, never inside send(); the time-out is kept here too,
// so an exchange ends in time whatever the helper does. A helper that stops, cannot start or
// answers out of form fails what it had, and the next request starts a new one.
class HelperHttpClient final : public HttpClient {
public:
    struct Options {
        // The helper program; empty: standardProgram().
        QString program = {};
        double idleSeconds = 20;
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

    // Error texts.
    static QString stoppedText();
    static QString missingText();
    static QString tooLargeToSendText();

private:
    // Starts the helper if none runs; false when it cannot be started.
    bool ensureHelper();
    void readAnswers();
    // The helper ended, crashed or spoke out of form: what it had fails, and it is let go.
    void helperLost();
    // Lets the helper go once it has nothing to do: its input closes, so it ends by itself.
    void retire();
    // Lets go of the current helper without waiting for it; SIGKILL when `kill`.
    void release(bool kill);
    // The largest frame the helper may send for what it was given and has not answered.
    qint64 answerCap() const;
    void endAll();

    Scheduler &m_scheduler;
    Options m_options;
    TaskHandle m_idle;
    // Also where the helper's signals land: its home outlives every helper.
    HttpExchanges m_exchanges;
    QProcess *m_helper = nullptr; // child of m_exchanges.home()
    HttpHelperProtocol::Frames m_answers{0};
    // The body cap of each request the current helper has not answered yet, timed out here or not.
    std::unordered_map<quint64, qint64> m_unanswered;
    bool m_starting = false;
};
