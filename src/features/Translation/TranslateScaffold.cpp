/*
 * Turns edits, language choices and clicks into calls on one engine, and works out the pane and
 * button states from that engine at each read. The engine's signals arrive through the
 * constructor's connections: an edit waits out the debounce, a language change asks at once, and
 * both are held off while a swap runs. stateChanged then tells QML to read the derived properties
 * again. The engine is held through a QPointer, so the getters and user actions test it before
 * use.
 */
#include "TranslateScaffold.h"

#include "SystemClipboard.h"
#include "TranslationEngineModel.h"
#include "TranslationLanguages.h"

namespace {
// Empty text counts as blank too, since the loop finds nothing to object to; a space followed by a
// line break does not.
bool blank(const QString &text)
{
    // Spaces and tabs only: a line break is something to translate.
    for (QChar c : text)
        if (c != u'\t' && c.category() != QChar::Separator_Space)
            return false;
    return true;
}
}

TranslateScaffold::TranslateScaffold(TranslationEngineModel &engine, Scheduler &scheduler, SystemClipboard *clipboard,
                                     QObject *parent)
    : QObject(parent), m_engine(&engine), m_scheduler(scheduler), m_clipboard(clipboard)
{
    connect(&engine, &TranslationEngineModel::sourceChanged, this, &TranslateScaffold::sourceEdited);
    connect(&engine, &TranslationEngineModel::sourceLangChanged, this, &TranslateScaffold::languageChanged);
    connect(&engine, &TranslationEngineModel::targetChanged, this, &TranslateScaffold::languageChanged);
    // The derived properties share one notify signal, so each engine signal that can alter them
    // has to be in this list. A target change reaches it through resultChanged, when it hides or
    // shows the result.
    for (auto signal : {&TranslationEngineModel::resultChanged, &TranslationEngineModel::errorTextChanged,
                        &TranslationEngineModel::translatingChanged, &TranslationEngineModel::sourceLangChanged,
                        &TranslationEngineModel::sourceChanged})
        connect(&engine, signal, this, &TranslateScaffold::stateChanged);
}

TranslateScaffold::~TranslateScaffold() = default;

void TranslateScaffold::sourceEdited()
{
    if (m_swapping || !m_engine->autoTranslate())
        return;
    // Cancelled before the blank test, so clearing the text also drops a request still waiting.
    // Edits at 0 s and 0.3 s give one request, at 0.75 s.
    m_debounce.cancel();
    if (blank(m_engine->source()))
        return;
    m_debounce = m_scheduler.after(debounce, [this] {
        if (m_engine)
            m_engine->translate();
    });
}

void TranslateScaffold::languageChanged()
{
    if (m_swapping || !m_engine->autoTranslate() || m_engine->source().isEmpty())
        return;
    m_engine->translate();
}

bool TranslateScaffold::canSwap() const
{
    return m_engine && m_engine->sourceLang() != TranslationLanguages::autoName();
}

bool TranslateScaffold::canTranslate() const
{
    return m_engine && !m_engine->source().isEmpty() && !m_engine->translating();
}

QString TranslateScaffold::placeholder() const
{
    if (m_engine && m_engine->autoTranslate())
        return tr("Type or paste — translates as you go (Ctrl+Enter to force)");
    return tr("Type or paste, then press Ctrl+Enter to translate");
}

TranslateScaffold::Pane TranslateScaffold::pane() const
{
    if (!m_engine)
        return Pane::Placeholder;
    // An error wins over a result, so an engine holding both shows the error and offers no copy.
    if (m_engine->hasError())
        return Pane::Error;
    return m_engine->result().isEmpty() ? Pane::Placeholder : Pane::Result;
}

QString TranslateScaffold::paneText() const
{
    switch (pane()) {
    case Pane::Error:
        return m_engine->errorText();
    case Pane::Result:
        return m_engine->result();
    case Pane::Placeholder:
        return tr("Translation");
    }
    return {};
}

bool TranslateScaffold::showsCopy() const
{
    return pane() == Pane::Result;
}

void TranslateScaffold::translateButton()
{
    if (canTranslate())
        m_engine->translate();
}

void TranslateScaffold::commandReturn()
{
    if (m_engine)
        m_engine->translate();
}

void TranslateScaffold::swap()
{
    if (!canSwap())
        return;
    // The setters below emit synchronously and would reach languageChanged and sourceEdited; the
    // flag keeps them from asking for half-swapped states.
    m_swapping = true;
    const QString formerSource = m_engine->sourceLang();
    const QString formerTarget = m_engine->target();
    // Only a translation shown moves across; with none (or an error in its place) the typed
    // text stays where it is. Read before the swap: under the new target it no longer shows.
    const QString shown = pane() == Pane::Result ? m_engine->result() : QString();
    // English to German with "Hello" and "Hallo" shown becomes German to English with "Hallo" as
    // the source.
    m_engine->setSourceLang(formerTarget);
    m_engine->setTarget(formerSource);
    if (!shown.isEmpty())
        m_engine->setSource(shown);
    // One request for the finished swap, made whether or not the engine translates as the user
    // types.
    m_swapStep = m_scheduler.after(0, [this] {
        m_swapping = false;
        if (m_engine && !m_engine->source().isEmpty())
            m_engine->translate();
    });
}

void TranslateScaffold::openPicker(Pick side)
{
    if (side == m_picking)
        return;
    m_picking = side;
    Q_EMIT pickingChanged();
}

void TranslateScaffold::pick(const QString &name)
{
    if (!m_engine || m_picking == Pick::None)
        return;
    const Pick side = m_picking;
    if (side == Pick::Source)
        m_engine->setSourceLang(name);
    else
        m_engine->setTarget(name);
    // Closes even when the name was already set, in which case the setter emits nothing and no
    // request follows.
    closePicker();
}

void TranslateScaffold::closePicker()
{
    openPicker(Pick::None);
}

void TranslateScaffold::copy()
{
    if (!showsCopy())
        return;
    if (m_clipboard)
        m_clipboard->writeText(m_engine->result());
    setCopied(true);
    // Clicks at 0 s and 1 s put the label back at 1.4 s; the reset at 2.4 s then finds nothing to
    // change.
    m_copyResets.push_back(m_scheduler.after(copiedFor, [this] { setCopied(false); }));
}

void TranslateScaffold::setCopied(bool on)
{
    if (on == m_copied)
        return;
    m_copied = on;
    Q_EMIT copiedChanged();
}
