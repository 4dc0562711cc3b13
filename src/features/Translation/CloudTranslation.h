#pragma once

#include "TranslationEngineModel.h"

class CloudTranslator;

// The "Online" engine: every request goes to the web translator; translates as the user types.
class CloudTranslation final : public TranslationEngineModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the translation module")
public:
    CloudTranslation(CloudTranslator &translator, QObject *parent = nullptr);
    QString engineNote() const override;
    void translate() override;
    static QString failureText();

private:
    CloudTranslator &m_translator;
};
