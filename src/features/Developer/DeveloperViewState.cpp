/*
 * Turns the state of an AgentMonitor into the badge, switch texts and hint that QML shows. These
 * values are worked out from the monitor on each read; the one piece of state kept here is whether
 * the last settings write failed. The monitor's signals are passed on as coarser change signals,
 * so a property must notify through the group its source signal is routed to. Actions run the
 * other way through the monitor, and a toggle's outcome comes back later in approvalsSettled().
 */
#include "DeveloperViewState.h"

#include "AgentMonitor.h"
#include "ApprovalHook.h"
#include "DS.h"

#include <algorithm>

DeveloperViewState::DeveloperViewState(QObject *parent) : QObject(parent) {}

void DeveloperViewState::setMonitor(AgentMonitor *monitor)
{
    if (monitor == m_monitor)
        return;
    // Without this the old monitor would go on refreshing a view that now reads from another one.
    // Dropping just the recorded connections leaves other links between the two objects alone.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_monitor = monitor;
    if (monitor) {
        // Sessions and pending requests share one signal because the badge and the empty state are
        // computed from both lists.
        m_connections << connect(monitor, &AgentMonitor::sessionsChanged, this, &DeveloperViewState::listsChanged)
                      << connect(monitor, &AgentMonitor::pendingChanged, this, &DeveloperViewState::listsChanged)
                      << connect(monitor, &AgentMonitor::needsAccessibilityChanged, this,
                                 &DeveloperViewState::hintChanged)
                      << connect(monitor, &AgentMonitor::answerProblemChanged, this, &DeveloperViewState::hintChanged)
                      << connect(monitor, &AgentMonitor::approvalsSettled, this, &DeveloperViewState::approvalsSettled)
                      << connect(monitor, &AgentMonitor::approvalsSeenChanged, this,
                                 &DeveloperViewState::switchChanged);
    }
    // All four groups are announced, for a null monitor too, since each holds values read from it.
    // canTypeAnswers has monitorChanged as its notifier, so QML rereads it just here.
    Q_EMIT switchChanged();
    Q_EMIT monitorChanged();
    Q_EMIT listsChanged();
    Q_EMIT hintChanged();
}

// The first matching case wins: pending requests, then waiting sessions, then running ones, then
// the plain total. Three sessions with one waiting and two running give "1 waiting"; the running
// ones are not mentioned.
DeveloperViewState::Badge DeveloperViewState::badge(const QList<AgentSession> &sessions,
                                                    const QList<PendingApproval> &pending)
{
    const auto count = [&](AgentStatus s) {
        return int(
            std::count_if(sessions.cbegin(), sessions.cend(), [s](const AgentSession &x) { return x.status == s; }));
    };
    if (!pending.isEmpty()) {
        // One question changes the wording for the whole list, while the number still covers every
        // request: two approvals and one question read "3 to answer".
        const bool question =
            std::any_of(pending.cbegin(), pending.cend(), [](const PendingApproval &p) { return p.isQuestion(); });
        return {StatusDot::Kind::waiting,
                question ? tr("%1 to answer").arg(pending.size()) : tr("%1 to approve").arg(pending.size())};
    }
    // Tested after the pending requests, so a request whose session is not listed still gets a
    // badge. The empty Badge has no kind, which makes hasBadge() false.
    if (sessions.isEmpty())
        return {};
    if (const int waiting = count(AgentStatus::waiting))
        return {StatusDot::Kind::waiting, tr("%1 waiting").arg(waiting)};
    if (const int running = count(AgentStatus::running))
        return {StatusDot::Kind::running, tr("%1 live").arg(running)};
    return {StatusDot::Kind::idle, tr("%1 recent").arg(sessions.size())};
}

DeveloperViewState::Badge DeveloperViewState::currentBadge() const
{
    return m_monitor ? badge(m_monitor->sessions(), m_monitor->pending()) : Badge{};
}

QColor DeveloperViewState::badgeTint() const
{
    const StatusDot::Kind kind = badgeKind();
    if (kind == StatusDot::Kind::waiting)
        return DS::warningOrange();
    if (kind == StatusDot::Kind::running)
        return DS::batteryGreen();
    // Reached for idle and also for no badge at all, because badgeKind() falls back to idle.
    return Qt::white;
}

QColor DeveloperViewState::badgeTextColor() const
{
    // Idle text does not take the white tint; that tint is paired with the fainter fill of 0.06.
    return badgeKind() == StatusDot::Kind::idle ? DS::textSecondary() : badgeTint();
}

double DeveloperViewState::badgeFillOpacity() const
{
    return badgeKind() == StatusDot::Kind::idle ? 0.06 : 0.12;
}

bool DeveloperViewState::showsEmptyState() const
{
    return !m_monitor || (m_monitor->sessions().isEmpty() && m_monitor->pending().isEmpty());
}

QString DeveloperViewState::cardTitle() const
{
    return approvalsInstalled() ? tr("Answering prompts on the notch") : tr("Answer prompts on the notch");
}

QString DeveloperViewState::cardSubtitle() const
{
    // A failed write takes precedence over both normal subtitles and stays until a later outcome
    // reports success.
    if (m_installFailed)
        return tr("Couldn't update ~/.claude/settings.json — check its permissions.");
    return approvalsInstalled() ? tr("Allow or Deny appears here and on the notch when a session asks.")
                                : tr("Approve or deny Claude Code prompts here, without leaving your editor.");
}

QString DeveloperViewState::switchHelp() const
{
    return approvalsInstalled()
               ? tr("Removes Halyn's hook from ~/.claude/settings.json. New sessions fall back to the "
                    "terminal prompt.")
               : tr("Adds Claude Code hooks to ~/.claude/settings.json (a backup is kept). Falls back to the "
                    "terminal prompt whenever Halyn is closed.");
}

QString DeveloperViewState::switchLabel() const
{
    return approvalsInstalled() ? tr("Off") : tr("Enable");
}

QString DeveloperViewState::hintTitle() const
{
    return tr("Halyn couldn't type your answer");
}

QString DeveloperViewState::hintText() const
{
    if (!m_monitor)
        return {};
    // The session-wide obstacle comes first, so it hides whatever problem the last answer had.
    if (m_monitor->needsAccessibility())
        return tr("Typing answers needs an X11 session.");
    const QString problem = m_monitor->answerProblem();
    // A problem with any other value falls through to the empty text, and that hides the hint,
    // since hintVisible() tests the text.
    if (problem == QLatin1String("noTerminal") || problem == QLatin1String("abandoned"))
        return tr("Couldn't bring the agent's terminal to the front — answer there.");
    return {};
}

bool DeveloperViewState::canTypeAnswers() const
{
    return m_monitor && m_monitor->canTypeAnswers();
}

void DeveloperViewState::appear()
{
    if (!m_monitor)
        return;
    m_monitor->wake();
    m_monitor->lookAtApprovals();
}

bool DeveloperViewState::approvalsInstalled() const
{
    return m_monitor && m_monitor->approvalsInstalled();
}

void DeveloperViewState::toggleApprovals()
{
    if (!m_monitor)
        return;
    // Written off the main thread; the switch shows the outcome once it is known
    // (approvalsSettled), never the wish before it.
    m_monitor->setApprovals(!approvalsInstalled());
}

void DeveloperViewState::approvalsSettled(bool on, bool written)
{
    if (!on && m_monitor) {
        // Everything Enable added went, and a folder made for it alone with it: the monitor
        // stops its heartbeat.
        m_monitor->followAgentFolder();
    }
    // The switch shows what the file holds now (the monitor's), not what was asked: a hook that
    // could not be removed still answers prompts, and says so.
    m_installFailed = !written;
    // Sent even when the switch stays where it was: a failed write changes the subtitle without
    // changing approvalsInstalled().
    Q_EMIT switchChanged();
}

void DeveloperViewState::takeFeatures(FeatureRegistry &features)
{
    setMonitor(features.get<AgentMonitor>());
}
