/*
 * Holds the state the engines share and emits a change signal only when a visible value differs. A
 * result is stored with the target it was made for, so both setTarget and setResult compare what
 * result() gives before and after to decide whether to signal.
 */
#include "TranslationEngineModel.h"

#include "TranslationLanguages.h"

TranslationEngineModel::TranslationEngineModel(bool autoTranslate, QObject *parent)
    : QObject(parent),
      m_autoTranslate(autoTranslate),
      m_sourceLang(TranslationLanguages::autoName()),
      m_target(TranslationLanguages::defaultTarget())
{}

TranslationEngineModel::~TranslationEngineModel() = default;

void TranslationEngineModel::setSource(const QString &text)
{
    if (text == m_source)
        return;
    m_source = text;
    Q_EMIT sourceChanged();
}

void TranslationEngineModel::setSourceLang(const QString &name)
{
    if (name == m_sourceLang)
        return;
    m_sourceLang = name;
    Q_EMIT sourceLangChanged();
}

void TranslationEngineModel::setTarget(const QString &name)
{
    if (name == m_target)
        return;
    // With a result made for German, going to French hides it and going back shows it again; each
    // step signals.
    const QString shown = result();
    m_target = name;
    Q_EMIT targetChanged();
    if (result() != shown)
        Q_EMIT resultChanged();
}

void TranslationEngineModel::setResult(const QString &text, const QString &madeFor)
{
    const QString shown = result();
    m_result = text;
    m_resultTarget = madeFor;
    if (result() != shown)
        Q_EMIT resultChanged();
}

void TranslationEngineModel::setTranslating(bool on)
{
    if (on == m_translating)
        return;
    m_translating = on;
    Q_EMIT translatingChanged();
}

void TranslationEngineModel::setErrorText(const QString &text)
{
    if (text == m_error)
        return;
    m_error = text;
    Q_EMIT errorTextChanged();
}

bool TranslationEngineModel::ignored() const
{
    // "Auto" is ruled out before the codes are compared: it is no table row, so its code would
    // fall back to "en" and detection into English would be ignored.
    if (m_source.isEmpty())
        return true;
    return m_sourceLang != TranslationLanguages::autoName()
           && translationCode(m_sourceLang) == translationCode(m_target);
}

QString TranslationEngineModel::sourceCode() const
{
    return m_sourceLang == TranslationLanguages::autoName() ? QStringLiteral("auto") : translationCode(m_sourceLang);
}

void TranslationEngineModel::disappear()
{
    // Set before the signal below, so listeners already find the engine gone. From here isNewest
    // is false for every request number.
    m_gone = true;
    setTranslating(false);
}
