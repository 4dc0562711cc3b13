#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One engine's editor state, the contract the shared editor (TranslateScaffold) works with:
// the texts, the two language names and the request state, a badge, whether it translates as
// the user types, and its translate action. Nothing is kept beyond the engine's life. Writes of
// an equal value are no change. A result shows only while the target is the language it was
// made for: another target hides it (until one for that target comes, or the old one is back).
class TranslationEngineModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the translation module")
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QString result READ result NOTIFY resultChanged)
    Q_PROPERTY(QString sourceLang READ sourceLang WRITE setSourceLang NOTIFY sourceLangChanged)
    Q_PROPERTY(QString target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(bool translating READ translating NOTIFY translatingChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(QString engineNote READ engineNote NOTIFY engineNoteChanged)
    Q_PROPERTY(bool autoTranslate READ autoTranslate CONSTANT)

public:
    ~TranslationEngineModel() override;

    QString source() const { return m_source; }
    void setSource(const QString &text);
    QString result() const { return m_resultTarget == m_target ? m_result : QString(); }
    QString sourceLang() const { return m_sourceLang; }
    void setSourceLang(const QString &name);
    QString target() const { return m_target; }
    void setTarget(const QString &name);
    bool translating() const { return m_translating; }
    QString errorText() const { return m_error; }
    bool hasError() const { return !m_error.isEmpty(); }
    virtual QString engineNote() const = 0;
    bool autoTranslate() const { return m_autoTranslate; }

    // The request operation; reads the state at the moment of the call.
    Q_INVOKABLE virtual void translate() = 0;
    // The view went away: nothing runs on for it.
    virtual void disappear();

Q_SIGNALS:
    void sourceChanged();
    void resultChanged();
    void sourceLangChanged();
    void targetChanged();
    void translatingChanged();
    void errorTextChanged();
    void engineNoteChanged();

protected:
    explicit TranslationEngineModel(bool autoTranslate, QObject *parent);

    // Whether a request for the current state is ignored: no text, or the same language twice.
    bool ignored() const;
    // A code for the web endpoint ("auto" for detection).
    QString sourceCode() const;
    // `madeFor`: the target the request was made for, read when it was sent.
    void setResult(const QString &text, const QString &madeFor);
    void setTranslating(bool on);
    void setErrorText(const QString &text);
    // Each accepted request gets the next number; only the newest one's outcome counts.
    quint64 nextRequest() { return ++m_request; }
    bool isNewest(quint64 request) const { return request == m_request && !m_gone; }
    bool gone() const { return m_gone; }

private:
    const bool m_autoTranslate;
    QString m_source;
    QString m_result;
    QString m_resultTarget;
    QString m_sourceLang;
    QString m_target;
    bool m_translating = false;
    QString m_error;
    quint64 m_request = 0;
    bool m_gone = false;
};
