/*
 * Keeps one update status between the card's actions and the controller that does the checks. An
 * action sets an interim status and asks for a check; the controller answers through the delegate
 * callbacks, which move to this object's thread before they read or change the status. Status
 * changes go through setStatus, whose signal has the view read the card again, built afresh from
 * the current status.
 */
#include "UpdateChecker.h"

#include <QPointer>

#include "UrlOpener.h"

#include <QMetaObject>
#include <QThread>

UpdateChecker::UpdateChecker(std::unique_ptr<UpdaterController> controller, UrlOpener &opener, QObject *parent)
    : QObject(parent), m_controller(std::move(controller)), m_opener(opener)
{
    if (m_controller)
        m_controller->setDelegate(this);
}

UpdateChecker::~UpdateChecker() = default;

QString UpdateChecker::installedVersion()
{
    const QString version = QStringLiteral(HALYN_VERSION);
    return version.isEmpty() ? QStringLiteral("0") : version;
}

UpdateCardLook UpdateChecker::card() const
{
    return UpdateCardLook::of(
        m_status.kind, m_status.version, !m_status.releaseNotes.isEmpty(), installedVersion(),
        UpdateCardLook::Controller{hasController(), m_controller && m_controller->canInstallUpdates()});
}

void UpdateChecker::start()
{
    if (m_controller)
        m_controller->startUpdater();
}

void UpdateChecker::check()
{
    if (!m_controller)
        return;
    // Set before the call, so that a controller answering from within checkForUpdates() does not
    // have its outcome overwritten by checking.
    setStatus(Status::checking());
    m_controller->checkForUpdates();
}

void UpdateChecker::updateNow()
{
    if (!m_controller || !m_controller->canInstallUpdates())
        return;
    setStatus(Status::updating());
    m_controller->checkForUpdates();
}

void UpdateChecker::openReleaseNotes()
{
    if (m_status.kind != Status::Kind::Available || m_status.releaseNotes.isEmpty())
        return;
    if (!std::exchange(m_openProblem, QString()).isEmpty())
        Q_EMIT openProblemChanged();
    const QUrl notes = m_status.releaseNotes;
    // The QPointer drops an outcome that arrives after this object's destruction. The copied link
    // keeps the message about the page that was tried, even if the status has changed since.
    m_opener.openWeb(notes, [self = QPointer<UpdateChecker>(this), notes](OpenOutcome outcome) {
        if (!self || outcome == OpenOutcome::opened)
            return;
        self->m_openProblem = UrlOpener::failureText(outcome, OpenTarget::link, notes.toString());
        Q_EMIT self->openProblemChanged();
    });
}

template <typename F>
void UpdateChecker::onMainThread(F &&work)
{
    // From another thread the work is queued, and Qt discards it if this object is destroyed
    // first. It may run after the callback has returned, so it must own its data, like the item
    // copied in updaterFoundValidUpdate.
    if (QThread::currentThread() == thread())
        work();
    else
        QMetaObject::invokeMethod(this, std::forward<F>(work), Qt::QueuedConnection);
}

void UpdateChecker::updaterFoundValidUpdate(const UpdateItem &item)
{
    // The status is read on the main thread, where it is written.
    onMainThread([this, item] {
        // The check begun by updateNow reports its find here too, and updating must stay shown; a
        // check that finds nothing or aborts ends it.
        if (m_status.kind == Status::Kind::Updating)
            return;
        setStatus(Status::available(item.displayVersion, item.releaseNotes));
    });
}

void UpdateChecker::updaterFoundNoUpdate()
{
    onMainThread([this] { setStatus(Status::upToDate()); });
}

void UpdateChecker::updaterAbortedCheck()
{
    onMainThread([this] { setStatus(Status::idle()); });
}

void UpdateChecker::setStatus(const Status &status)
{
    m_status = status;
    Q_EMIT statusChanged();
}
