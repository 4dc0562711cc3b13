#pragma once

#include "AgentFiles.h"
#include "AgentLists.h"
#include "AgentRecords.h"
#include "AppFeature.h"
#include "FeatureRegistry.h"
#include "FileWrites.h"
#include "KeystrokeInjector.h"
#include "Scheduler.h"

#include <QObject>
#include <QSet>
#include <chrono>

#include <QtQml/qqmlregistration.h>
#include <functional>
#include <chrono>
#include <memory>

class BackgroundRunner;
class FolderWatcher;
class Clock;
class LiveActivityCoordinator;

// What the monitor works over: the agent's files and ours, where blocking file work runs, and
// how answers are typed into the agent's terminal.
struct AgentMonitorBackend {
    AgentFiles files;
    std::shared_ptr<BackgroundRunner> runner;
    std::shared_ptr<KeystrokeInjector> injector;
    // Tells which transcripts changed, so a cycle need not look at every one; without it each
    // scan walks all project folders.
    FolderWatcher *folders = nullptr;
};

// The coding-agent monitor: every 3 s it refreshes the heartbeat the hook scripts check and,
// one scan at a time off the main thread, reads the agent's sessions and the requests its hooks
// left; it publishes only lists that changed, shows the "agent-waiting" notice while requests
// wait, and answers them (a response file for Allow and Deny, keys typed for a question).
// Polls only while the agent's folder exists; until it does, the home folder is watched for
// that one name to appear (with the program's folder watcher), so enabling the hooks or the
// agent's first run needs no restart.
class AgentMonitor : public QObject, public AppFeature {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isTimerRunning READ isTimerRunning NOTIFY timerChanged)
    Q_PROPERTY(int pendingCount READ pendingCount NOTIFY pendingChanged)
    Q_PROPERTY(bool needsAccessibility READ needsAccessibility NOTIFY needsAccessibilityChanged)
    // needsAccessibility: the last answer could not be typed because this session cannot send
    // keys to other windows (no X11).
    // Why the last answer was not typed otherwise: "noTerminal", "notTypable",
    // "abandoned"; empty after an answer was typed.
    Q_PROPERTY(QString answerProblem READ answerProblem NOTIFY answerProblemChanged)
    // The lists as views show them, changed by id.
    Q_PROPERTY(AgentSessionListModel *sessionList READ sessionList CONSTANT)
    Q_PROPERTY(PendingApprovalListModel *pendingList READ pendingList CONSTANT)
    // False where no keys can be typed (no X11 session, no XTEST): questions go to the terminal.
    Q_PROPERTY(bool canTypeAnswers READ canTypeAnswers CONSTANT)

public:
    static constexpr double refreshInterval = 3.0;
    static constexpr std::chrono::milliseconds refreshPeriod{int(refreshInterval * 1000)};
    // With a folder watcher, every this many cycles the scan walks all folders all the same.
    static constexpr int walkEvery = 20;

    AgentMonitor(AgentMonitorBackend backend, LiveActivityCoordinator *coordinator, Scheduler &scheduler, Clock &clock,
                 QObject *parent = nullptr);
    ~AgentMonitor() override;
    static AgentMonitor *create(QQmlEngine *engine, QJSEngine *)
    {
        return FeatureRegistry::singleton<AgentMonitor>(engine);
    }

    const QList<AgentSession> &sessions() const { return m_sessions; }
    const QList<PendingApproval> &pending() const { return m_pending; }
    int pendingCount() const { return int(m_pending.size()); }
    bool needsAccessibility() const { return m_needsAccessibility; }
    QString answerProblem() const { return m_answerProblem; }
    bool isTimerRunning() const { return m_timer.isActive(); }
    bool isScanning() const;
    const AgentFiles &files() const { return m_backend.files; }
    AgentSessionListModel *sessionList() const { return m_sessionList; }
    PendingApprovalListModel *pendingList() const { return m_pendingList; }
    bool canTypeAnswers() const { return m_backend.injector->canType(); }

    // At launch: rewrites the hook scripts when the hook is installed (off the main thread),
    // then resumes.
    void start() override;
    void sleep() override { stop(); }
    // Only when no timer runs and the agent's folder exists: one refresh now, then every 3 s.
    // Without the folder, waits for it to appear.
    void wake() override;
    // While running, looks again whether the agent's folder exists: gone, the heartbeat stops
    // and its appearance is waited for; there, the heartbeat runs. For a folder removed here.
    void followAgentFolder();
    // Stops, and writes what is still on its way (answers, the hooks) on the calling thread.
    void flush() override;
    void invalidateTimer();

    // Allow or Deny: the answer is written off the main thread and the entry goes once it is
    // on disk; one that cannot be written keeps its entry. False when refused at once (no such
    // request name).
    Q_INVOKABLE bool allow(const QString &id);
    Q_INVOKABLE bool deny(const QString &id);
    // Switches the approval hooks on (ApprovalHook::install, AgentAlertsSetup::install) or off
    // (both uninstalls) off the main thread, the newest wish winning; approvalsSettled tells
    // how it ended (again after a failed switch is retried).
    void setApprovals(bool on);
    // Whether the approval hooks are in the agent's settings, as last seen: by a look, or by the
    // outcome of a switch.
    bool approvalsInstalled() const { return m_approvalsSeen; }
    // Reads the agent's settings again, on the pool (the file is the user's and may be large or
    // on a slow disk); approvalsSeenChanged tells a change. A look that a change of the file
    // handed here overtakes is dropped: the change's outcome tells. A mark that we made a
    // settings file that has gone since is dropped off the main thread.
    void lookAtApprovals();
    // The writes of the agent's files and ours, and of the heartbeat (tests wait for them).
    const FileWrites &writes() const { return m_writes; }
    const FileWrites &heartbeatWrites() const { return m_heartbeat; }
    // Leaves the question to the agent's own picker: the request's files go off the main
    // thread, then its entry.
    Q_INVOKABLE void answerInTerminal(const QString &id);
    // One list of option numbers (from 1) per question; only the first question is typed.
    void answerQuestion(const QString &id, const QList<QList<int>> &indices);
    // The same from a view: a list of lists of numbers.
    Q_INVOKABLE void answer(const QString &id, const QVariantList &indices);

Q_SIGNALS:
    // The waiting notice was tapped: a panel should open on the Developer module.
    void openRequested();
    void timerChanged();
    void sessionsChanged();
    void pendingChanged();
    void needsAccessibilityChanged();
    void answerProblemChanged();
    // `on` as last asked; `written`: the settings now hold it (else they hold what they held).
    void approvalsSettled(bool on, bool written);
    // approvalsInstalled() changed by a look.
    void approvalsSeenChanged();

private:
    struct ScanState;

    void stop();
    void watchForAgentFolder(bool watch);
    void refresh();
    void beat();
    void watchFolders(const QStringList &projectFolders);
    void folderChanged(const QString &folder, const QString &name, bool isFolder);
    void publish(QList<AgentSession> sessions, QList<PendingApproval> pending);
    void publishWaiting();
    bool respond(const QString &id, const QString &decision, const QString &reason);
    void dropEntry(const QString &id);
    void setNeedsAccessibility(bool needs);
    // `about`: the request the problem speaks of; the problem goes once that request does.
    void setAnswerProblem(const QString &problem, const QString &about = {});
    void forgetProblemOfGoneRequest();

    AgentMonitorBackend m_backend;
    std::shared_ptr<ScanState> m_state;
    LiveActivityCoordinator *m_coordinator;
    Scheduler &m_scheduler;
    Clock &m_clock;
    TaskHandle m_timer;
    // Between start or wake and sleep or quit.
    bool m_running = false;
    // Set when the watcher cannot tell what changed: the next scan walks every folder.
    bool m_walk = true;
    int m_cyclesSinceWalk = 0;
    QSet<QString> m_touched;
    // Answered while a scan ran: that scan's listing may still hold them.
    QSet<QString> m_answeredDuringScan;
    QSet<QString> m_typing;
    QList<AgentSession> m_sessions;
    QList<PendingApproval> m_pending;
    std::optional<QString> m_publishedWaitKey;
    bool m_needsAccessibility = false;
    QString m_answerProblem;
    QString m_answerProblemAbout;
    AgentSessionListModel *m_sessionList;
    PendingApprovalListModel *m_pendingList;
    FileWrites m_writes;
    // The heartbeat's own: a beat every 3 s must not retry the other files' failed writes.
    FileWrites m_heartbeat;
    bool m_approvalsWish = false;
    // A switch asked for and not yet on disk.
    bool m_approvalsAsked = false;
    // A change of the settings file handed over and not yet on disk.
    bool m_settingsUnsettled = false;
    bool m_approvalsSeen = false;
    // Counts the changes of the settings file handed over and settled: a look that saw another
    // count may have read the file before one of them.
    quint64 m_settingsChanges = 0;
};
