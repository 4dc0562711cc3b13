/*
 * Turns a monitor's load state and pull-request list into the values the screen binds to. The
 * service supplies the monitor, `follow` starts or stops its loop to match `shown`, and the
 * monitor's two signals come back as `contentChanged`, list changes being copied into the row
 * model first. Content, count and message texts are not cached: each getter works them out from
 * the monitor again, and title, subtitle and button agree because all three switch on `content()`.
 * Button presses go the other way, to a forced or unforced refresh or to the settings tab.
 */
#include "CodeHostingViewModel.h"

#include "CodeHostService.h"
#include "IntegrationsStore.h"
#include "NotchTab.h"
#include "NotchViewModel.h"

// Rows are keyed by the pull request's id, not its number, because GitHub numbers repeat from one
// repository to the next.
CodeHostingViewModel::CodeHostingViewModel(QObject *parent)
    : QObject(parent),
      m_rows(new KeyedList<CodeHostMonitor::PR>(
          [](const CodeHostMonitor::PR &pr) { return QString::number(pr.id); },
          {{"title", [](const CodeHostMonitor::PR &pr) { return QVariant(pr.title); }},
           {"detail", [](const CodeHostMonitor::PR &pr) { return QVariant(detailLine(pr)); }},
           {"badge", [](const CodeHostMonitor::PR &pr) { return QVariant(int(badgeFor(pr.ci))); }},
           {"url", [](const CodeHostMonitor::PR &pr) { return QVariant(pr.url); }}},
          this))
{}

CodeHostingViewModel::~CodeHostingViewModel()
{
    if (m_monitor)
        m_monitor->stopAutoRefresh();
}

// Only a missing token replaces a list that is already there. Loading, error and the keyring kinds
// are tested together with `!hasRows`, so an error with three rows kept still gives List.
CodeHostingViewModel::Content CodeHostingViewModel::contentFor(const CodeHostMonitor::LoadState &state, bool hasRows)
{
    using Kind = CodeHostMonitor::LoadKind;
    if (state.kind == Kind::loading && !hasRows)
        return Content::Spinner;
    if (state.kind == Kind::needsToken)
        return Content::NeedsToken;
    // The list found before the keyring closed stays; the lock is said where there is none.
    if (state.kind == Kind::keyringLocked && !hasRows)
        return Content::KeyringLocked;
    if (state.kind == Kind::keyringUnavailable && !hasRows)
        return Content::KeyringUnavailable;
    if (state.kind == Kind::error && !hasRows)
        return Content::Error;
    return hasRows ? Content::List : Content::AllClear;
}

CodeHostingViewModel::Badge CodeHostingViewModel::badgeFor(CodeHostMonitor::CIState ci)
{
    switch (ci) {
    case CodeHostMonitor::CIState::none:
        return Badge::None;
    case CodeHostMonitor::CIState::running:
        return Badge::Running;
    case CodeHostMonitor::CIState::passed:
        return Badge::Passed;
    case CodeHostMonitor::CIState::failed:
        return Badge::Failed;
    }
    // The switch has no default, which lets a compiler warn about an enumerator it misses; this
    // return covers a value outside the four.
    return Badge::None;
}

QString CodeHostingViewModel::detailLine(const CodeHostMonitor::PR &pr)
{
    // A single `arg` call with three strings fills the markers in one pass, so a "%1" inside an
    // author's name is not expanded again.
    return QStringLiteral("#%1 \u00b7 %2 \u00b7 %3").arg(QString::number(pr.number), pr.author, pr.repo());
}

void CodeHostingViewModel::setService(CodeHostService *service)
{
    if (service == m_service)
        return;
    m_service = service;
    if (m_monitor)
        m_monitor->stopAutoRefresh();
    // The assignment destroys the previous monitor, and its signal connections go with it.
    m_monitor = service ? service->makeMonitor() : nullptr;
    if (m_monitor) {
        connect(m_monitor.get(), &CodeHostMonitor::stateChanged, this, &CodeHostingViewModel::contentChanged);
        connect(m_monitor.get(), &CodeHostMonitor::prsChanged, this, &CodeHostingViewModel::onPrs);
    }
    // The row model still holds the previous monitor's list, so it is filled again here, with
    // nothing when the service is null. `follow` then starts the new monitor's loop if the module
    // is already shown.
    onPrs();
    follow();
    Q_EMIT serviceChanged();
}

void CodeHostingViewModel::setVm(NotchViewModel *vm)
{
    if (vm == m_vm)
        return;
    m_vm = vm;
    Q_EMIT vmChanged();
}

void CodeHostingViewModel::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    follow();
    Q_EMIT shownChanged();
}

// Both `setService` and `setShown` end up here, so they may come in either order: without a
// monitor `shown` is just remembered, and the loop starts once there is one.
void CodeHostingViewModel::follow()
{
    if (!m_monitor)
        return;
    if (m_shown)
        m_monitor->startAutoRefresh();
    else
        m_monitor->stopAutoRefresh();
}

void CodeHostingViewModel::onPrs()
{
    m_rows->setItems(m_monitor ? m_monitor->prs() : QList<CodeHostMonitor::PR>());
    Q_EMIT contentChanged();
}

CodeHostingViewModel::Content CodeHostingViewModel::content() const
{
    if (!m_monitor)
        return Content::AllClear;
    return contentFor(m_monitor->state(), !m_monitor->prs().isEmpty());
}

QVariant CodeHostingViewModel::count() const
{
    // The invalid QVariant reads as undefined in QML. A state other than idle hides the count even
    // while kept rows are still listed.
    if (!m_monitor || m_monitor->state().kind != CodeHostMonitor::LoadKind::idle || m_monitor->prs().isEmpty())
        return {};
    return int(m_monitor->prs().size());
}

QString CodeHostingViewModel::messageTitle() const
{
    switch (content()) {
    case Content::NeedsToken:
        return tr("Connect GitHub");
    case Content::Error:
        return tr("Couldn't reach GitHub");
    case Content::KeyringLocked:
        return tr("Keyring locked");
    case Content::KeyringUnavailable:
        return tr("Keyring not available");
    case Content::AllClear:
        return tr("All clear");
    default:
        return {};
    }
}

QString CodeHostingViewModel::messageSubtitle() const
{
    switch (content()) {
    case Content::NeedsToken:
        return tr("Add a fine-grained personal access token in Settings → Integrations to see your open pull "
                  "requests and ones awaiting your review.");
    case Content::Error:
        // `m_monitor` needs no null check here: `content()` gives Error only from a monitor's
        // state.
        return m_monitor->state().message;
    case Content::KeyringLocked:
        return IntegrationsStore::keyringLockedText();
    case Content::KeyringUnavailable:
        return tr("Your GitHub token is kept in the keyring, which is not running.");
    case Content::AllClear:
        return tr("No open pull requests right now.");
    default:
        return {};
    }
}

QString CodeHostingViewModel::messageButton() const
{
    switch (content()) {
    case Content::NeedsToken:
        return tr("Open Settings → Integrations");
    case Content::Error:
        return tr("Retry");
    case Content::KeyringLocked:
        return tr("Unlock");
    case Content::KeyringUnavailable:
        return tr("Retry");
    default:
        return {};
    }
}

void CodeHostingViewModel::refreshNow()
{
    if (m_monitor)
        m_monitor->refresh(true);
}

void CodeHostingViewModel::retry()
{
    // Unforced, so this path does not raise an unlock prompt.
    if (m_monitor)
        m_monitor->refresh(false);
}

void CodeHostingViewModel::openSettings()
{
    if (m_vm)
        m_vm->setTab(NotchTab::Settings);
}

void CodeHostingViewModel::pressMessageButton()
{
    switch (content()) {
    case Content::NeedsToken:
        return openSettings();
    case Content::KeyringLocked:
        return refreshNow();
    default:
        return retry();
    }
}

void CodeHostingViewModel::openRow(int row)
{
    const auto &items = m_rows->items();
    // The index comes from QML and may no longer match the list, so it is checked against the
    // current items.
    if (!m_service || row < 0 || row >= items.size())
        return;
    // The old problem is cleared before the new attempt, and the signal is sent only if there was
    // one to clear.
    if (!std::exchange(m_openProblem, QString()).isEmpty())
        Q_EMIT openProblemChanged();
    const QUrl url = items.at(row).url;
    // The answer may come after this object is gone, hence the QPointer. The lambda keeps its own
    // copy of the link because the row may have changed by then.
    m_service->openPage(url, [self = QPointer<CodeHostingViewModel>(this), url](OpenOutcome outcome) {
        if (!self || outcome == OpenOutcome::opened)
            return;
        self->m_openProblem = UrlOpener::failureText(outcome, OpenTarget::link, url.toString());
        Q_EMIT self->openProblemChanged();
    });
}

void CodeHostingViewModel::takeFeatures(FeatureRegistry &features)
{
    setService(features.get<CodeHostService>());
}
