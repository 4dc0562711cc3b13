/*
 * Connects the engine model to the web translator: it sends the current text and puts the answer,
 * or words for the failure, back into the model. Each request carries a number, and only the
 * newest one may change the model.
 */
#include "CloudTranslation.h"

#include "CloudTranslator.h"
#include "TranslationLanguages.h"

CloudTranslation::CloudTranslation(CloudTranslator &translator, bool onDeviceAvailable, QObject *parent)
    : TranslationEngineModel(true, parent), m_translator(translator), m_onDeviceAvailable(onDeviceAvailable)
{}

QString CloudTranslation::engineNote() const
{
    return tr("Online");
}

QString CloudTranslation::failureText(bool onDeviceAvailable)
{
    if (onDeviceAvailable)
        return tr("Couldn't translate right now — check your connection and try again. Without one, choose "
                  "On-device in Settings → Integrations: Apertium translates on this computer.");
    return tr("Couldn't translate right now — check your connection and try again. To translate without one, "
              "install the apertium package; then choose On-device in Settings → Integrations.");
}

void CloudTranslation::translate()
{
    if (gone() || ignored())
        return;
    const quint64 request = nextRequest();
    // Set before sending, because the translator can answer at once when its address is unusable;
    // set afterwards, the flag would stay on.
    setTranslating(true);
    setErrorText({});
    // The target goes before the source here. It is also captured, so the result is stored with
    // the language it was requested in, even if the choice changes meanwhile.
    m_translator.translate(source(), translationCode(target()), sourceCode(), this,
                           [this, request, madeFor = target()](const CloudTranslator::Answer &answer) {
                               // An outdated answer leaves the translating flag alone too, as it
                               // now belongs to the newer request.
                               if (!isNewest(request))
                                   return;
                               if (answer.text)
                                   setResult(*answer.text, madeFor);
                               else
                                   setErrorText(answer.failure.isEmpty() ? failureText(m_onDeviceAvailable)
                                                                         : answer.failure);
                               setTranslating(false);
                           });
}
