#pragma once

#include "TranslationEngineModel.h"

class CloudTranslator;

// The "Online" engine: every request goes to the web translator; translates as the user types.
class CloudTranslation final : public TranslationEngineModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the translation module")
public:
    // `onDeviceAvailable`: Apertium is on this computer, so the on-device engine can be chosen.
    CloudTranslation(CloudTranslator &translator, bool onDeviceAvailable = false, QObject *parent = nullptr);
    QString engineNote() const override;
    void translate() override;
    // A web failure with no words of its own, pointing at what translates without a connection:
    // the on-device engine where it can be chosen, else the package that brings it.
    static QString failureText(bool onDeviceAvailable);

private:
    CloudTranslator &m_translator;
    const bool m_onDeviceAvailable;
};
