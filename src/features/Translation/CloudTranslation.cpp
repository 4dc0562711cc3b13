#include "CloudTranslation.h"

#include "CloudTranslator.h"
#include "TranslationLanguages.h"

CloudTranslation::CloudTranslation(CloudTranslator &translator, QObject *parent)
    : TranslationEngineModel(true, parent), m_translator(translator)
{}

QString CloudTranslation::engineNote() const
{
    return tr("Online");
}

QString CloudTranslation::failureText()
{
    return tr("Couldn't translate right now — check your connection and try again.");
}

void CloudTranslation::translate()
{
    if (gone() || ignored())
        return;
    const quint64 request = nextRequest();
    setTranslating(true);
    setErrorText({});
    m_translator.translate(source(), translationCode(target()), sourceCode(), this,
                           [this, request, madeFor = target()](const CloudTranslator::Answer &answer) {
                               if (!isNewest(request))
                                   return;
                               if (answer.text)
                                   setResult(*answer.text, madeFor);
                               else
                                   setErrorText(answer.failure.isEmpty() ? failureText() : answer.failure);
                               setTranslating(false);
                           });
}
