#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

// Where the requests to end the program come from, so the owner can be tested with a fake.
class TerminationSource {
public:
    virtual ~TerminationSource() = default;
    // Starts delivering; `handler` gets the signal number, on the main thread, once per signal.
    virtual void listen(std::function<void(int signal)> handler) = 0;
};

// SIGTERM, SIGINT and SIGHUP as main-loop events. The handler only writes the signal number to a
// pipe that a socket notifier reads, so a kill, Ctrl-C or the starting terminal's end becomes an
// orderly quit instead of ending the process in the middle of a write.
//
// A self-pipe rather than blocked signals read through signalfd: a blocked mask is inherited
// by every program we start (capture tools, launched applications, xdg-open), which then could
// not be stopped with these signals, whereas a caught signal is reset to its default
// action across exec.
class TerminationSignals final : public QObject, public TerminationSource {
    Q_OBJECT
public:
    // Installs the handler for SIGTERM, SIGINT and SIGHUP (SIGHUP not when it was ignored at start, as
    // under nohup: it stays ignored); call first thing in main, so that a signal that comes before
    // the main loop runs is kept for it rather than killing the process.
    // Returns false when the pipe or the handler could not be set up.
    static bool install();

    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    void listen(std::function<void(int signal)> handler) override;

private:
    void readPending();

    QSocketNotifier *m_notifier = nullptr;
    std::function<void(int)> m_handler;
};
