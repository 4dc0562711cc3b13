/*
 * Turns the input text and a chosen action into one chat request, and its outcome into what the
 * panel shows. The text is typed or, when the view appears with an empty input, taken from the
 * clipboard. run() marks the action in m_running, which blocks further runs until the client's
 * callback stores a reply or an error and clears the mark. The chip rows are a snapshot of the
 * input and m_running, so code that changes either has to refresh them with updateChips(). Model
 * and keyring states are read from the store when asked for, and its signals are passed on as
 * hasLLMChanged.
 */
#include "QuickAIViewModel.h"

#include "IntegrationsStore.h"
#include "LLMClient.h"
#include "NotchTab.h"
#include "NotchViewModel.h"
#include "QuickAIService.h"
#include "SystemClipboard.h"

#include <QCoreApplication>

namespace {
// The clipboard's text is cut here when pasted: more is no input for a chat request.
constexpr qsizetype pasteLimit = 1000 * 1000;
}

const QList<QuickAIAction> &QuickAIAction::all()
{
    // Built on the first call and kept, so the titles stay in the language installed at that
    // moment. The list order is the chips' order, and run() finds an action by its id.
    static const QList<QuickAIAction> actions = {
        {QStringLiteral("summarize"), QCoreApplication::translate("QuickAI", "Summarize"),
         QStringLiteral(
             "Summarize the user's text clearly and concisely. Reply with only the summary and no preamble.")},
        {QStringLiteral("rewrite"), QCoreApplication::translate("QuickAI", "Rewrite"),
         QStringLiteral("Rewrite the user's text so it reads clearly and well. Keep the original meaning and language. "
                        "Reply with only the rewritten text.")},
        {QStringLiteral("grammar"), QCoreApplication::translate("QuickAI", "Fix grammar"),
         QStringLiteral("Correct the spelling, grammar and punctuation of the user's text. Keep the meaning and tone "
                        "intact. Reply with only the corrected text.")},
        {QStringLiteral("professional"), QCoreApplication::translate("QuickAI", "Professional"),
         QStringLiteral("Rewrite the user's text in a polished, professional tone while keeping its meaning. Reply "
                        "with only the rewritten text.")},
        {QStringLiteral("concise"), QCoreApplication::translate("QuickAI", "Shorten"),
         QStringLiteral("Make the user's text shorter and tighter without losing meaning. Reply with only the "
                        "shortened text.")},
        {QStringLiteral("explain"), QCoreApplication::translate("QuickAI", "Explain"),
         QStringLiteral("Explain the user's text in simple, clear language. Reply with only the explanation.")},
        {QStringLiteral("reply"), QCoreApplication::translate("QuickAI", "Draft reply"),
         QStringLiteral("Draft a clear, friendly reply to the user's message. Reply with only the reply text.")},
    };
    return actions;
}

QuickAIViewModel::QuickAIViewModel(QObject *parent)
    : QObject(parent),
      m_chips(new KeyedList<Chip>([](const Chip &chip) { return chip.action.id; },
                                  {{"actionId", [](const Chip &c) { return QVariant(c.action.id); }},
                                   {"title", [](const Chip &c) { return QVariant(c.action.title); }},
                                   {"canRun", [](const Chip &c) { return QVariant(c.enabled); }},
                                   {"running", [](const Chip &c) { return QVariant(c.running); }},
                                   {"dimmed", [](const Chip &c) { return QVariant(c.dimmed); }}},
                                  this))
{
    // With no input yet, every chip starts with canRun false and dimmed true.
    updateChips();
}

QuickAIViewModel::~QuickAIViewModel() = default;

void QuickAIViewModel::setService(QuickAIService *service)
{
    if (service == m_service)
        return;
    disconnect(m_storeConnection);
    m_service = service;
    // Whether a model is set up depends on the key: start reading it before the view asks.
    if (service)
        service->integrations.loadSecrets();
    disconnect(m_promptConnection);
    if (service) {
        m_storeConnection =
            connect(&service->integrations, &IntegrationsStore::changed, this, &QuickAIViewModel::hasLLMChanged);
        // keyringNote, showsUnlock and holdsPanel depend on prompting() and notify through
        // hasLLMChanged, so a change of prompting has to raise it too.
        m_promptConnection = connect(&service->integrations, &IntegrationsStore::promptingChanged, this,
                                     &QuickAIViewModel::hasLLMChanged);
    }
    // The view may have been shown before the service arrived; pasteIfEmpty() returned early then,
    // so the paste is made up for here.
    if (m_shown)
        pasteIfEmpty();
    Q_EMIT serviceChanged();
    // Raised after the connections are made, so a change during loadSecrets(), before they
    // existed, still reaches the view.
    Q_EMIT hasLLMChanged();
}

void QuickAIViewModel::setVm(NotchViewModel *vm)
{
    if (vm == m_vm)
        return;
    m_vm = vm;
    Q_EMIT vmChanged();
}

void QuickAIViewModel::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    if (shown)
        pasteIfEmpty();
    Q_EMIT shownChanged();
}

void QuickAIViewModel::pasteIfEmpty()
{
    // Spaces alone count as input here, unlike in chipsEnabled(), so they are not replaced.
    if (!m_service || !m_input.isEmpty())
        return;
    m_service->clipboard.readText(pasteLimit, this, [this](const std::optional<QString> &text) {
        // Typed meanwhile: the typing wins.
        if (text && m_input.isEmpty())
            setInput(*text);
    });
}

bool QuickAIViewModel::hasLLM() const
{
    return m_service && m_service->integrations.hasLLM();
}

QuickAIViewModel::Page QuickAIViewModel::page() const
{
    if (!m_service)
        return Page::Setup;
    // The static hasLLM() is tried with an empty key: an endpoint that needs none passes even
    // before the keyring has been read, and the page then doesn't wait.
    const IntegrationsStore &store = m_service->integrations;
    // Until the keyring answers, a model that needs a key may or may not be set up.
    if (!store.secretsLoaded() && !IntegrationsStore::hasLLM(QString(), store.llmBaseURL()))
        return Page::WaitingForKeyring;
    return hasLLM() ? Page::Workspace : Page::Setup;
}

void QuickAIViewModel::setInput(const QString &input)
{
    if (input == m_input)
        return;
    // Only a switch between blank and non-blank text alters the chips: going from nothing to two
    // spaces leaves them alone, adding a letter rebuilds them.
    const bool wasEmpty = m_input.trimmed().isEmpty();
    m_input = input;
    if (wasEmpty != m_input.trimmed().isEmpty())
        updateChips();
    Q_EMIT inputChanged();
}

bool QuickAIViewModel::chipsEnabled() const
{
    return !m_input.trimmed().isEmpty() && m_running.isEmpty();
}

void QuickAIViewModel::updateChips()
{
    QList<Chip> chips;
    const bool enabled = chipsEnabled();
    for (const QuickAIAction &action : QuickAIAction::all()) {
        const bool running = action.id == m_running;
        // While one action runs, its chip is neither enabled nor dimmed and the other six are
        // dimmed; with blank input and nothing running, all seven are dimmed.
        chips.append({action, enabled, running, !enabled && !running});
    }
    m_chips->setItems(chips);
}

QString QuickAIViewModel::paneText() const
{
    switch (pane()) {
    case Pane::Error:
        return m_error;
    case Pane::Result:
        return m_result;
    case Pane::Placeholder:
        return tr("The result appears here.");
    }
    return {};
}

QuickAIViewModel::Pane QuickAIViewModel::pane() const
{
    // The error is tested first because a failed run leaves the earlier m_result in place. A reply
    // that is empty gives Placeholder.
    if (!m_error.isEmpty())
        return Pane::Error;
    return m_result.isEmpty() ? Pane::Placeholder : Pane::Result;
}

void QuickAIViewModel::run(const QString &actionId)
{
    const QString text = m_input.trimmed();
    if (text.isEmpty() || !m_running.isEmpty() || !m_service)
        return;
    const auto &actions = QuickAIAction::all();
    const auto action =
        std::find_if(actions.begin(), actions.end(), [&](const QuickAIAction &a) { return a.id == actionId; });
    if (action == actions.end())
        return;
    // Marked before chat(), which may call back before it returns: set afterwards, the mark would
    // outlive the callback and block every later run.
    m_running = action->id;
    // m_result stays, so the previous reply is shown until the new outcome arrives.
    m_error.clear();
    updateChips();
    Q_EMIT runningChanged();
    Q_EMIT resultChanged();
    // With this as the context, the client drops the callback once the view model is gone, so the
    // captured pointer is not used after that.
    m_service->client.chat(action->system, text, this, [this](const LLMAnswer::Outcome &outcome) {
        // An empty error text would make pane() see no failure at all, so a general sentence
        // stands in for it.
        if (outcome.ok)
            m_result = outcome.text;
        else
            m_error = outcome.error.isEmpty() ? tr("The request failed.") : outcome.error;
        // Cleared before updateChips(), which reads it to enable the chips again.
        m_running.clear();
        updateChips();
        Q_EMIT resultChanged();
        Q_EMIT runningChanged();
    });
}

void QuickAIViewModel::copy()
{
    // showsCopy() is false while an error covers an older reply, so a reply the pane doesn't show
    // is not copied.
    if (!m_service || !showsCopy())
        return;
    m_service->clipboard.writeText(m_result);
    setCopied(true);
    // With copiedFor at 1.4, presses at 0 and 1 schedule resets at 1.4 and 2.4; the first clears
    // the label and the second finds nothing to change.
    m_copyResets.push_back(m_service->scheduler.after(copiedFor, [this] { setCopied(false); }));
}

void QuickAIViewModel::setCopied(bool copied)
{
    if (copied == m_copied)
        return;
    m_copied = copied;
    Q_EMIT copiedChanged();
}

void QuickAIViewModel::openSettings()
{
    if (m_vm)
        IntegrationsStore::openSettingsPage(*m_vm);
}

QString QuickAIViewModel::keyringNote() const
{
    if (!m_service || m_service->integrations.keyringState() != IntegrationsStore::KeyringState::Locked)
        return {};
    const IntegrationsStore &store = m_service->integrations;
    // Tested before unlockRefused(), so a prompt raised again after a refusal is announced as
    // waiting for its answer.
    if (store.prompting())
        return tr("Your keyring is locked — answer its prompt to use your key.");
    return store.unlockRefused()
               ? tr("The keyring stayed locked, so your key can't be read. Unlock it to use Quick AI.")
               : tr("Your keyring is locked — unlock it to use your key.");
}

bool QuickAIViewModel::showsUnlock() const
{
    // A non-empty note implies that m_service is set, so the dereference after it needs no check
    // of its own.
    return !keyringNote().isEmpty() && !m_service->integrations.prompting();
}

bool QuickAIViewModel::holdsPanel() const
{
    return m_service && m_service->integrations.prompting();
}

void QuickAIViewModel::unlock()
{
    if (m_service)
        m_service->integrations.unlock();
}

void QuickAIViewModel::takeFeatures(FeatureRegistry &features)
{
    // A null service is accepted too: page() then gives Setup.
    setService(features.get<QuickAIService>());
}
