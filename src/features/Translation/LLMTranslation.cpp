/*
 * Translates through a language model by sending a fixed instruction as the prompt and the user's
 * text as a separate message. The reply is taken as the translation as it stands, and replies to
 * outdated requests are dropped.
 */
#include "LLMTranslation.h"

#include "LLMClient.h"
#include "TranslationLanguages.h"

LLMTranslation::LLMTranslation(LLMClient &client, QObject *parent)
    : TranslationEngineModel(false, parent), m_client(client)
{}

QString LLMTranslation::engineNote() const
{
    return tr("Your model");
}

// Takes language names, not codes. With automatic detection and "German" it reads "from the
// detected language into German", since the automatic entry's name is no language.
QString LLMTranslation::prompt(const QString &sourceName, const QString &targetName)
{
    const QString from =
        sourceName == TranslationLanguages::autoName() ? QStringLiteral("the detected language") : sourceName;
    return QStringLiteral("You are a translation engine. Translate the user's text from ") + from
           + QStringLiteral(" into ") + targetName + QStringLiteral(". Output only the translation, no notes.");
}

void LLMTranslation::translate()
{
    if (gone() || ignored())
        return;
    const quint64 request = nextRequest();
    setTranslating(true);
    setErrorText({});
    // The target is kept with the request, so a late reply is stored under the language it was
    // made for.
    m_client.chat(prompt(sourceLang(), target()), source(), this,
                  [this, request, madeFor = target()](const LLMAnswer::Outcome &outcome) {
                      if (!isNewest(request))
                          return;
                      if (outcome.ok)
                          setResult(outcome.text, madeFor);
                      else
                          setErrorText(outcome.error);
                      setTranslating(false);
                  });
}
