/*
 * Translates with Apertium when it has a mode for the pair, and otherwise through the web
 * translator. translate() opens a numbered request and run() takes it on: it either starts
 * Apertium, goes to fallback(), or parks the number in m_waiting until the mode list or an install
 * offer is settled. resumeWaiting() sends a parked request through run() again, so run() has to
 * cope with seeing the same request more than once. Answers that arrive for an older request are
 * dropped, and finish() ends the newest one by clearing the busy state and the panel's pin.
 */
#include "OnDeviceTranslation.h"

#include "ApertiumModes.h"
#include "NotchViewModel.h"
#include "PackageInstaller.h"
#include "TranslationLanguages.h"
#include "TranslationService.h"

#include <QStandardPaths>
#include <QString>

bool OnDeviceTranslation::isAvailable()
{
    return !QStandardPaths::findExecutable(QStringLiteral("apertium")).isEmpty();
}

OnDeviceTranslation::OnDeviceTranslation(TranslationService &service, NotchViewModel *vm, QObject *parent)
    : TranslationEngineModel(true, parent), m_service(service), m_vm(vm)
{
    readModes();
}

OnDeviceTranslation::~OnDeviceTranslation()
{
    // A request may still be running here; without this the panel would stay pinned by an engine
    // that no longer exists.
    setPinned(false);
}

QString OnDeviceTranslation::engineNote() const
{
    return m_usedCloud ? tr("Online") : tr("On-device");
}

QString OnDeviceTranslation::failureText(Shortfall why, const QString &source, const QString &target,
                                         const std::optional<QString> &package)
{
    switch (why) {
    case Shortfall::AutoSource:
        return tr("On-device translation needs the source language: pick it instead of Auto. The online "
                  "translator couldn't be reached.");
    case Shortfall::NoPair:
        if (package)
            return tr("No %1 → %2 language pack on this computer: install the %3 package with your package "
                      "manager. The online translator couldn't be reached.")
                .arg(source, target, *package);
        return tr("Apertium has no %1 → %2 pair, and the online translator couldn't be reached.").arg(source, target);
    case Shortfall::RunFailed:
        break;
    }
    return tr("Apertium couldn't translate this, and the online translator couldn't be reached.");
}

void OnDeviceTranslation::readModes()
{
    // Raised before the call, so that a request reaching run() meanwhile waits instead of using
    // the old list.
    m_readingModes = true;
    m_service.apertium.listModes(this, [this](const std::optional<QStringList> &modes) {
        m_readingModes = false;
        // Set even when the reading failed. Otherwise run() would find the list stale again and
        // read it in an endless round.
        m_modesFresh = true;
        // Apertium that cannot list its modes translates nothing: every pair goes to the web.
        m_modes = modes.value_or(QStringList{});
        // The remembered mode came from the old list. If "English->Spanish" was remembered as
        // having none, a newly installed pack would stay unseen without this.
        m_activeKey.clear();
        m_activeMode.reset();
        // In the other states (Asking, Offered, Installing) the waiting request belongs to the
        // offer, whose outcome resumes it.
        if (m_offer == Offer::None || m_offer == Offer::Failed || m_offer == Offer::NoInstaller)
            resumeWaiting();
    });
}

void OnDeviceTranslation::translate()
{
    if (gone() || ignored())
        return;
    const quint64 request = nextRequest();
    setTranslating(true);
    setErrorText({});
    setUsedCloud(false);
    setPinned(true);
    // Gives each new request one fresh reading of the modes, and no more, before its pair counts
    // as missing.
    m_modesFresh = false;
    run(request);
}

void OnDeviceTranslation::resumeWaiting()
{
    // The slot is emptied before run(), which may park the same request in it again. 0 means that
    // nothing waits.
    const quint64 request = std::exchange(m_waiting, 0);
    if (!request || !isNewest(request))
        return;
    setPinned(true);
    run(request);
}

// Finds the mode for the present pair and remembers it, a missing one included, until the pair
// changes or the modes are read again. It dereferences m_modes, so run() checks first that a list
// is there.
std::optional<QString> OnDeviceTranslation::prepare()
{
    const QString key = sourceLang() + QStringLiteral("->") + target();
    if (key == m_activeKey)
        return m_activeMode;
    m_activeKey = key;
    m_activeMode.reset();
    // Apertium detects nothing: "Auto" has no mode.
    if (sourceLang() != TranslationLanguages::autoName())
        m_activeMode = ApertiumModes::modeFor(translationCode(sourceLang()), translationCode(target()), *m_modes);
    return m_activeMode;
}

void OnDeviceTranslation::run(quint64 request)
{
    if (!m_modes || m_readingModes || m_offer == Offer::Asking || m_offer == Offer::Offered
        || m_offer == Offer::Installing) {
        // There is a single slot: a newer request takes the place of the one waiting, which would
        // be dropped as outdated anyway.
        m_waiting = request;
        return;
    }
    // A pair without a mode can pass here several times: first with a stale list, which is read
    // again, then with a fresh one, which leads to the offer or the web, and once more after the
    // offer is answered.
    const std::optional<QString> mode = prepare();
    if (!mode) {
        if (sourceLang() == TranslationLanguages::autoName())
            return fallback(request, Shortfall::AutoSource);
        if (!m_modesFresh) {
            // A pack installed meanwhile (with the package manager, as the card says) is found
            // without showing the view again: the list is read once more (a process) first.
            m_waiting = request;
            readModes();
            return;
        }
        const std::optional<QString> package =
            ApertiumModes::packageFor(translationCode(sourceLang()), translationCode(target()));
        // A settled package goes straight to the web. This is what keeps a declined or failed
        // install from bringing up the same card again.
        if (package && !m_settled.contains(*package))
            return askToInstall(request, *package);
        return fallback(request, Shortfall::NoPair);
    }
    // The target is captured as it was when the run began, so the result is labelled with the
    // language it was made for even if the choice changes meanwhile.
    m_service.apertium.translate(*mode, source(), this,
                                 [this, request, madeFor = target()](const std::optional<QString> &text) {
                                     // A newer request decides; this one takes no fallback either.
                                     if (!isNewest(request))
                                         return;
                                     if (!text)
                                         return fallback(request, Shortfall::RunFailed);
                                     setResult(*text, madeFor);
                                     finish();
                                 });
}

// Asks the web translator. The failure text is built before the call, so it names the pair as it
// stood when the web was asked, not as it stands when the answer comes.
void OnDeviceTranslation::fallback(quint64 request, Shortfall why)
{
    // Said if the web fails too: what this computer lacked is what the person can change.
    const QString failure = failureText(
        why, sourceLang(), target(),
        why == Shortfall::NoPair ? ApertiumModes::packageFor(translationCode(sourceLang()), translationCode(target()))
                                 : std::nullopt);
    m_service.cloud.translate(source(), translationCode(target()), sourceCode(), this,
                              [this, request, failure, madeFor = target()](const CloudTranslator::Answer &answer) {
                                  if (!isNewest(request))
                                      return;
                                  if (answer.text) {
                                      setResult(*answer.text, madeFor);
                                      setUsedCloud(true);
                                  } else {
                                      // The web translator's own reason goes first; the text about
                                      // what was lacking here is used only when it gave none.
                                      setErrorText(answer.failure.isEmpty() ? failure : answer.failure);
                                  }
                                  finish();
                              });
}

void OnDeviceTranslation::finish()
{
    setTranslating(false);
    setPinned(false);
}

void OnDeviceTranslation::askToInstall(quint64 request, const QString &package)
{
    // The request is parked before the offer opens, so whichever way the offer ends,
    // resumeWaiting() finds it.
    m_waiting = request;
    m_offerPackage = package;
    m_progress = 0;
    // The card waits on the person, who may walk away: it holds the panel no longer than any
    // other card. The request pins it again once it runs.
    setPinned(false);
    // Asking is set before the probe because the probe may answer before it returns, and its
    // answer counts only in this state. The package name is already stored, as offerChanged
    // announces it too.
    setOffer(Offer::Asking);
    m_service.packages.probe(this, [this](bool available) {
        // The offer may have been declined, or the view left, while the probe was out; a late
        // answer must not reopen the card.
        if (m_offer != Offer::Asking)
            return;
        if (available)
            return setOffer(Offer::Offered);
        // Nothing to install with: the card names the package, the web answers meanwhile.
        m_settled.insert(m_offerPackage);
        // Both steps must come before the resume: in Asking, run() would park the request again,
        // and with the package unsettled it would ask again.
        setOffer(Offer::NoInstaller);
        resumeWaiting();
    });
}

void OnDeviceTranslation::acceptOffer()
{
    if (m_offer != Offer::Offered || gone())
        return;
    // Settled before the outcome is known: if the install fails, or succeeds without bringing a
    // usable mode, the request goes to the web rather than back to the offer.
    m_settled.insert(m_offerPackage);
    setOffer(Offer::Installing);
    m_service.packages.install(
        m_offerPackage, this,
        [this](int percent) {
            if (percent == m_progress)
                return;
            m_progress = percent;
            Q_EMIT installProgressChanged();
        },
        [this](const PackageInstaller::Result &result) {
            using Outcome = PackageInstaller::Outcome;
            switch (result.outcome) {
            case Outcome::Installed:
                // Has to come before readModes(), whose callback leaves the request waiting while
                // the offer still says Installing.
                setOffer(Offer::None);
                // The new pair is found by reading the modes again; the waiting request then runs.
                readModes();
                return;
            case Outcome::Absent:
                setOffer(Offer::NoInstaller);
                break;
            case Outcome::NotAuthorized:
                setOffer(Offer::Failed,
                         result.details.isEmpty() ? tr("Not authorised to install packages.") : result.details);
                break;
            case Outcome::Cancelled:
                setOffer(Offer::Failed,
                         result.details.isEmpty() ? tr("The installation was cancelled.") : result.details);
                break;
            case Outcome::Failed:
                setOffer(Offer::Failed, result.details.isEmpty() ? tr("The installation failed.") : result.details);
                break;
            }
            // Each outcome but Installed ends here. The package is settled, so the waiting request
            // now gets its answer from the web.
            resumeWaiting();
        });
}

// Also accepted while the probe is still out; its answer then finds the state changed and does
// nothing.
void OnDeviceTranslation::declineOffer()
{
    if (m_offer != Offer::Offered && m_offer != Offer::Asking)
        return;
    m_settled.insert(m_offerPackage);
    setOffer(Offer::None);
    resumeWaiting();
}

void OnDeviceTranslation::dismissOffer()
{
    if (m_offer == Offer::Failed || m_offer == Offer::NoInstaller)
        setOffer(Offer::None);
}

void OnDeviceTranslation::disappear()
{
    TranslationEngineModel::disappear();
    // An install under way is not stopped, but when it ends it finds no request to resume.
    m_waiting = 0;
    setPinned(false);
    // An unanswered offer goes with its request, unsettled: the next request for the pair asks again.
    if (m_offer == Offer::Asking || m_offer == Offer::Offered)
        setOffer(Offer::None);
}

// Details default to empty, so a move to a state without them also clears the text of an earlier
// failure. One signal covers state, package and details.
void OnDeviceTranslation::setOffer(Offer offer, const QString &details)
{
    if (offer == m_offer && details == m_offerDetails)
        return;
    m_offer = offer;
    m_offerDetails = details;
    Q_EMIT offerChanged();
}

void OnDeviceTranslation::setUsedCloud(bool on)
{
    if (on == m_usedCloud)
        return;
    m_usedCloud = on;
    Q_EMIT engineNoteChanged();
}

void OnDeviceTranslation::setPinned(bool on)
{
    // No pin after the view went: a late outcome must not hold the panel open. Only a pin of
    // ours is let go.
    if (on == m_pinned || (on && gone()))
        return;
    m_pinned = on;
    // The view model may be destroyed before this engine; the pointer is then null and only the
    // flag changes.
    if (m_vm)
        m_vm->setPinnedOpen(on);
}
