#include "AgentMonitor.h"

#include "AgentSessionScanner.h"
#include "AgentWaitingNotice.h"
#include "ApprovalHook.h"
#include "AgentText.h"
#include "ApprovalsFolder.h"
#include "BackgroundRunner.h"
#include "Clock.h"
#include "FolderWatcher.h"
#include "LiveActivityCoordinator.h"
#include "PoolWork.h"

#include <QFileInfo>
#include <QPointer>

#include <atomic>
#include <optional>

// Touched by one scan at a time, on the runner's thread; the heartbeat and answers use only
// the folder's path.
struct AgentMonitor::ScanState {
    ScanState(AgentSessionScanner scanner, ApprovalsFolder approvals)
        : scanner(std::move(scanner)), approvals(std::move(approvals))
    {}

    AgentSessionScanner scanner;
    ApprovalsFolder approvals;
    // Set by the main thread when a scan starts; cleared where its outcome ends: on the runner
    // when the scan found what it last sent (nothing comes back to the main thread, which
    // would wake it each cycle at rest for nothing), else when the main thread publishes.
    std::atomic<bool> scanning = false;
    // What the last scan that came back sent, kept on the runner's side to compare with.
    std::optional<std::pair<QList<AgentSession>, QList<PendingApproval>>> sent;
};

AgentMonitor::AgentMonitor(AgentMonitorBackend backend, LiveActivityCoordinator *coordinator, Scheduler &scheduler,
                           Clock &clock, QObject *parent)
    : QObject(parent),
      m_backend(std::move(backend)),
      m_state(
          std::make_shared<ScanState>(AgentSessionScanner(m_backend.files.projectsDir(), m_backend.files.eventsFile()),
                                      ApprovalsFolder(m_backend.files.approvals()))),
      m_coordinator(coordinator),
      m_scheduler(scheduler),
      m_clock(clock),
      m_sessionList(new AgentSessionListModel(this)),
      m_pendingList(new PendingApprovalListModel(this)),
      m_writes(scheduler, clock),
      m_heartbeat(scheduler, clock, FileWrites::defaultRetryDelay, QStringLiteral("the agent heartbeat"))
{
    m_writes.whenSettled([this](const QString &key, bool written) {
        if (key != m_backend.files.settingsFile())
            return;
        ++m_settingsChanges;
        m_settingsUnsettled = !written;
        // Told of the switch alone: a mark of a gone file dropped is no answer to it.
        if (!m_approvalsAsked)
            return;
        m_approvalsAsked = !written;
        // What the file holds now: a hook that could not be removed still answers prompts.
        m_approvalsSeen = written ? m_approvalsWish : !m_approvalsWish;
        Q_EMIT approvalsSettled(m_approvalsWish, written);
    });
    connect(this, &AgentMonitor::sessionsChanged, this, [this] { m_sessionList->setSessions(m_sessions); });
    connect(this, &AgentMonitor::pendingChanged, this, [this] { m_pendingList->setPending(m_pending); });
    if (FolderWatcher *folders = m_backend.folders) {
        connect(folders, &FolderWatcher::changed, this, [this](const FolderWatcher::Event &e) {
            const QFileInfo agent(m_backend.files.agentFolder());
            if (e.folder == agent.absolutePath()) {
                if (e.name == agent.fileName() && m_running)
                    wake();
                return;
            }
            folderChanged(e.folder, e.name, e.isFolder);
        });
        connect(folders, &FolderWatcher::folderGone, this, [this](const QString &folder) {
            const QString projects = m_backend.files.projectsDir();
            if (folder == projects || folder.startsWith(projects + u'/'))
                m_walk = true;
            // The agent's folder may have gone with it: then nothing is left to watch.
            if (folder == m_backend.files.agentFolder() || folder == projects)
                followAgentFolder();
        });
        connect(folders, &FolderWatcher::overflowed, this, [this] { m_walk = true; });
    }
}

AgentMonitor::~AgentMonitor() = default;

bool AgentMonitor::isScanning() const
{
    return m_state->scanning.load();
}

void AgentMonitor::invalidateTimer()
{
    if (!m_timer.isActive())
        return;
    m_timer.cancel();
    Q_EMIT timerChanged();
}

void AgentMonitor::start()
{
    // A new version's scripts replace the old ones; only where the hook is in use.
    m_writes.apply(m_backend.files.preToolScript(), [files = m_backend.files](JsonStoreFile &, QString *error) {
        if (!ApprovalHook::isInstalled(files) || ApprovalHook::writeScript(files))
            return true;
        *error = QStringLiteral("cannot write the hook scripts in %1").arg(files.approvals());
        return false;
    });
    lookAtApprovals();
    wake();
}

void AgentMonitor::flush()
{
    stop();
    m_writes.flush();
}

void AgentMonitor::setApprovals(bool on)
{
    m_approvalsWish = on;
    m_approvalsAsked = true;
    m_settingsUnsettled = true;
    ++m_settingsChanges;
    const AgentFiles &files = m_backend.files;
    m_writes.apply(files.settingsFile(), [files, on](JsonStoreFile &, QString *error) {
        if (on) {
            const bool installed = ApprovalHook::install(files);
            AgentAlertsSetup::install(files);
            if (!installed)
                *error = QStringLiteral("cannot add the approval hooks to %1").arg(files.settingsFile());
            return installed;
        }
        ApprovalHook::uninstall(files);
        AgentAlertsSetup::uninstall(files);
        // What the file holds now: a hook that could not be removed still answers prompts.
        if (!ApprovalHook::isInstalled(files))
            return true;
        *error = QStringLiteral("cannot remove the approval hooks from %1").arg(files.settingsFile());
        return false;
    });
}

void AgentMonitor::lookAtApprovals()
{
    struct Seen {
        bool installed = false;
        bool madeFileGone = false;
    };
    const quint64 changes = m_settingsChanges;
    PoolWork::run(
        this,
        [files = m_backend.files] {
            Seen seen;
            seen.installed = ApprovalHook::isInstalled(files, &seen.madeFileGone);
            return seen;
        },
        [this, changes](const Seen &seen) {
            // The file may have been read before a change handed here landed: that change tells.
            if (changes != m_settingsChanges || m_settingsUnsettled)
                return;
            // The settings file we made is gone, so one found there later is the user's: the mark
            // saying we made it goes, on the pool and in order with the file's changes.
            if (seen.madeFileGone) {
                m_settingsUnsettled = true;
                ++m_settingsChanges;
                m_writes.apply(m_backend.files.settingsFile(),
                               [files = m_backend.files](JsonStoreFile &, QString *error) {
                                   return ApprovalHook::forgetGoneSettings(files, error);
                               });
            }
            if (seen.installed == m_approvalsSeen)
                return;
            m_approvalsSeen = seen.installed;
            Q_EMIT approvalsSeenChanged();
        });
}

void AgentMonitor::stop()
{
    m_running = false;
    watchForAgentFolder(false);
    invalidateTimer();
}

void AgentMonitor::watchForAgentFolder(bool watch)
{
    FolderWatcher *watcher = m_backend.folders;
    if (!watcher)
        return;
    const QString home = QFileInfo(m_backend.files.agentFolder()).absolutePath();
    // Only names appearing there: the home folder's files are written all the time.
    if (watch && !watcher->isWatching(home, this))
        watcher->watch(home, FolderWatcher::Change::created, this);
    else if (!watch && watcher->isWatching(home, this))
        watcher->unwatch(home, this);
}

void AgentMonitor::wake()
{
    m_running = true;
    followAgentFolder();
}

void AgentMonitor::followAgentFolder()
{
    if (!m_running)
        return;
    const QString agentFolder = m_backend.files.agentFolder();
    const bool there = QFileInfo(agentFolder).isDir();
    if (there && m_timer.isActive())
        return;
    if (!there) {
        // Nothing to watch: nothing ticks.
        invalidateTimer();
        // Watched before the second look, so a folder made in between is not missed.
        watchForAgentFolder(true);
        if (!QFileInfo(agentFolder).isDir())
            return;
    }
    watchForAgentFolder(false);
    m_walk = true; // what happened while asleep is read afresh
    refresh();
    m_timer = m_scheduler.every(refreshInterval, [this] { refresh(); });
    Q_EMIT timerChanged();
}

void AgentMonitor::beat()
{
    // Off the main thread like every write: something put in its place is replaced and synced.
    // A beat still waiting gives way to the newer one.
    const ApprovalsFolder &folder = m_state->approvals;
    m_heartbeat.apply(folder.heartbeatFile(), [folder, now = m_clock.now()](JsonStoreFile &, QString *error) {
        if (folder.touchHeartbeat(now))
            return true;
        *error = QStringLiteral("cannot write %1").arg(folder.heartbeatFile());
        return false;
    });
}

void AgentMonitor::refresh()
{
    beat();
    if (m_state->scanning.load())
        return;
    m_state->scanning.store(true);
    m_answeredDuringScan.clear();
    // A walk now and then catches what the watcher could not have seen (a folder written to
    // before its watch was set).
    AgentSessionScanner::Hints hints;
    hints.walk = !m_backend.folders || m_walk || ++m_cyclesSinceWalk >= walkEvery;
    hints.touched = std::exchange(m_touched, {});
    if (hints.walk) {
        m_walk = false;
        m_cyclesSinceWalk = 0;
    }
    QPointer<AgentMonitor> self = this;
    m_backend.runner->run([state = m_state, now = m_clock.now(), self, hints]() -> BackgroundRunner::MainPart {
        QList<AgentSession> sessions = state->scanner.scan(now, hints);
        QList<PendingApproval> pending = state->approvals.scan(now);
        // A walk always comes back: its folders' watches may need setting again.
        if (!hints.walk && state->sent && state->sent->first == sessions && state->sent->second == pending) {
            state->scanning.store(false);
            return {};
        }
        state->sent.emplace(sessions, pending);
        const QStringList folders = hints.walk ? state->scanner.projectFolders() : QStringList();
        return [self, sessions = std::move(sessions), pending = std::move(pending), folders,
                walked = hints.walk]() mutable {
            if (!self)
                return;
            if (walked)
                self->watchFolders(folders);
            self->publish(std::move(sessions), std::move(pending));
        };
    });
}

void AgentMonitor::watchFolders(const QStringList &projectFolders)
{
    FolderWatcher *watcher = m_backend.folders;
    if (!watcher)
        return;
    using C = FolderWatcher::Change;
    const QString projects = m_backend.files.projectsDir();
    const QString agentFolder = m_backend.files.agentFolder();
    if (watcher->isWatching(projects, this) || watcher->watch(projects, C::created | C::removed, this)) {
        if (watcher->isWatching(agentFolder, this))
            watcher->unwatch(agentFolder, this);
    } else if (!watcher->isWatching(agentFolder, this)) {
        // Not there yet: it is watched for as the agent's folder is in home, so the first
        // session shows within a cycle, not at the next walk a minute later.
        watcher->watch(agentFolder, C::created, this);
    }
    for (const QString &folder : projectFolders)
        if (!watcher->isWatching(folder, this))
            watcher->watch(folder, C::created | C::removed | C::written | C::modified, this);
}

void AgentMonitor::folderChanged(const QString &folder, const QString &name, bool isFolder)
{
    const QString projects = m_backend.files.projectsDir();
    if (folder == m_backend.files.agentFolder()) {
        if (name == QFileInfo(projects).fileName()) {
            m_walk = true;
            watchFolders({});
        }
    } else if (folder == projects) {
        // A new project: its transcripts are unknown until a walk.
        if (isFolder)
            m_walk = true;
    } else if (folder.startsWith(projects + u'/') && name.endsWith(QLatin1String(".jsonl"))) {
        m_touched.insert(folder + u'/' + name);
    }
}

void AgentMonitor::publish(QList<AgentSession> sessions, QList<PendingApproval> pending)
{
    m_state->scanning.store(false);
    pending.removeIf([this](const PendingApproval &p) { return m_answeredDuringScan.contains(p.id); });
    m_answeredDuringScan.clear();
    if (sessions != m_sessions) {
        m_sessions = std::move(sessions);
        Q_EMIT sessionsChanged();
    }
    if (pending != m_pending) {
        m_pending = std::move(pending);
        forgetProblemOfGoneRequest();
        Q_EMIT pendingChanged();
    }
    publishWaiting();
}

void AgentMonitor::publishWaiting()
{
    if (!m_coordinator)
        return;
    if (m_pending.isEmpty()) {
        if (m_publishedWaitKey) {
            m_publishedWaitKey.reset();
            m_coordinator->remove(AgentWaitingNotice::id);
        }
        return;
    }
    const PendingApproval &first = m_pending.first();
    const int count = int(m_pending.size());
    const QString key = AgentWaitingNotice::key(count, first.isQuestion(), first.id);
    if (m_publishedWaitKey == key)
        return;
    m_publishedWaitKey = key;
    // The tap asks whoever handles open requests at that moment: panels are rebuilt.
    QPointer<AgentMonitor> self = this;
    m_coordinator->upsert(AgentWaitingNotice::activity(count, first.isQuestion(), [self] {
        if (self)
            Q_EMIT self->openRequested();
    }));
}

bool AgentMonitor::allow(const QString &id)
{
    return respond(id, QStringLiteral("allow"), QStringLiteral("Approved from the Halyn notch"));
}

bool AgentMonitor::deny(const QString &id)
{
    return respond(id, QStringLiteral("deny"), QStringLiteral("Denied from the Halyn notch"));
}

bool AgentMonitor::respond(const QString &id, const QString &decision, const QString &reason)
{
    if (!AgentText::isValidRequestId(id))
        return false;
    const ApprovalsFolder approvals(m_backend.files.approvals());
    const QByteArray answer = ApprovalsFolder::decisionJson(decision, reason);
    QPointer<AgentMonitor> self = this;
    m_writes.apply(
        approvals.responseFile(id),
        [approvals, id, answer](JsonStoreFile &, QString *error) { return approvals.writeResponse(id, answer, error); },
        [self, id](bool written) {
            if (self && written)
                self->dropEntry(id);
        });
    return true;
}

void AgentMonitor::answerInTerminal(const QString &id)
{
    if (!AgentText::isValidRequestId(id))
        return;
    // Keyed as the request's answer, whose write removes the same request file: one after the
    // other, the newest wish winning. The entry goes once the request has; one that cannot be
    // removed is still waiting, and stays listed.
    const ApprovalsFolder &approvals = m_state->approvals;
    QPointer<AgentMonitor> self = this;
    m_writes.apply(
        approvals.responseFile(id),
        [approvals, id](JsonStoreFile &, QString *error) { return approvals.clearPending(id, error); },
        [self, id](bool gone) {
            if (self && gone)
                self->dropEntry(id);
        });
}

void AgentMonitor::dropEntry(const QString &id)
{
    if (m_state->scanning.load())
        m_answeredDuringScan.insert(id);
    const auto it =
        std::find_if(m_pending.cbegin(), m_pending.cend(), [&](const PendingApproval &p) { return p.id == id; });
    if (it == m_pending.cend())
        return;
    m_pending.erase(it);
    forgetProblemOfGoneRequest();
    Q_EMIT pendingChanged();
    publishWaiting();
}

void AgentMonitor::answer(const QString &id, const QVariantList &indices)
{
    QList<QList<int>> lists;
    for (const QVariant &list : indices) {
        QList<int> numbers;
        for (const QVariant &n : list.toList())
            numbers.append(n.toInt());
        lists.append(numbers);
    }
    answerQuestion(id, lists);
}

void AgentMonitor::answerQuestion(const QString &id, const QList<QList<int>> &indices)
{
    if (m_typing.contains(id))
        return;
    const auto it =
        std::find_if(m_pending.cbegin(), m_pending.cend(), [&](const PendingApproval &p) { return p.id == id; });
    const std::optional<qint32> agentPid = it != m_pending.cend() ? it->agentPid : std::nullopt;
    const bool hasQuestion = it != m_pending.cend() && it->isQuestion();
    const std::optional<QList<Qt::Key>> keys =
        hasQuestion && !indices.isEmpty()
            ? KeystrokeInjector::keysFor(indices.first(), it->questions.first().multiSelect)
            : std::nullopt;
    if (!keys) {
        setAnswerProblem(QStringLiteral("notTypable"), id);
        return;
    }
    QPointer<AgentMonitor> self = this;
    m_typing.insert(id);
    const auto refusal = m_backend.injector->type(*keys, agentPid, [self, id](bool typed) {
        if (!self)
            return;
        self->m_typing.remove(id);
        if (!typed) {
            self->setAnswerProblem(QStringLiteral("abandoned"), id);
            return;
        }
        self->setNeedsAccessibility(false);
        self->setAnswerProblem(QString());
        self->answerInTerminal(id);
    });
    if (!refusal)
        return;
    m_typing.remove(id);
    switch (*refusal) {
    case KeystrokeInjector::Refusal::untrusted:
        setNeedsAccessibility(true);
        break;
    case KeystrokeInjector::Refusal::noTerminal:
        setAnswerProblem(QStringLiteral("noTerminal"), id);
        break;
    case KeystrokeInjector::Refusal::notTypable:
        setAnswerProblem(QStringLiteral("notTypable"), id);
        break;
    }
}

void AgentMonitor::setNeedsAccessibility(bool needs)
{
    if (m_needsAccessibility == needs)
        return;
    m_needsAccessibility = needs;
    Q_EMIT needsAccessibilityChanged();
}

void AgentMonitor::setAnswerProblem(const QString &problem, const QString &about)
{
    m_answerProblemAbout = problem.isEmpty() ? QString() : about;
    if (m_answerProblem == problem)
        return;
    m_answerProblem = problem;
    Q_EMIT answerProblemChanged();
}

// Answered in the terminal (or given up there): a hint about that request would only mislead.
void AgentMonitor::forgetProblemOfGoneRequest()
{
    if (m_answerProblem.isEmpty() || m_answerProblemAbout.isEmpty())
        return;
    const bool remains = std::any_of(m_pending.cbegin(), m_pending.cend(),
                                     [&](const PendingApproval &p) { return p.id == m_answerProblemAbout; });
    if (!remains)
        setAnswerProblem(QString());
}
