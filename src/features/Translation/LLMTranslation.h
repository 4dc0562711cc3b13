#pragma once

#include "TranslationEngineModel.h"

class LLMClient;

// The "Your model" engine: one chat request to the user's model with a fixed instruction;
// translates only when asked (the button, Ctrl+Enter, a swap).
class LLMTranslation final : public TranslationEngineModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the translation module")
public:
    LLMTranslation(LLMClient &client, QObject *parent = nullptr);
    QString engineNote() const override;
    void translate() override;
    // The instruction for a source description ("the detected language" or a name) and a target name.
    static QString prompt(const QString &sourceName, const QString &targetName);

private:
    LLMClient &m_client;
};
