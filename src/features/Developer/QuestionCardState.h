#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// A question card's choices. Only a request's first question can be typed into the agent's
// picker, so only its options take choices; the texts of the others are shown to be answered in
// the terminal. Options are numbered from 1; a number past 9 has no key and cannot be chosen.
class QuestionCardState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The request's questions as the pending list gives them.
    Q_PROPERTY(QVariantList questions READ questions WRITE setQuestions NOTIFY questionsChanged)
    // False where answers cannot be typed: the card then offers the terminal only.
    Q_PROPERTY(bool canType READ canType WRITE setCanType NOTIFY canTypeChanged)
    // The first question's options: {number, label, description, selectable, chosen}.
    Q_PROPERTY(QVariantList options READ options NOTIFY optionsChanged)
    Q_PROPERTY(QString header READ header NOTIFY questionsChanged)
    Q_PROPERTY(QString text READ text NOTIFY questionsChanged)
    Q_PROPERTY(bool multiSelect READ multiSelect NOTIFY questionsChanged)
    // The other questions' texts.
    Q_PROPERTY(QStringList rest READ rest NOTIFY questionsChanged)
    // The option numbers chosen for the first question, ascending.
    Q_PROPERTY(QVariantList chosen READ chosen NOTIFY chosenChanged)
    // One single-choice question: a tap answers at once.
    Q_PROPERTY(bool instant READ instant NOTIFY shapeChanged)
    Q_PROPERTY(bool complete READ complete NOTIFY completeChanged)
    Q_PROPERTY(bool showsSend READ showsSend NOTIFY shapeChanged)

public:
    explicit QuestionCardState(QObject *parent = nullptr);

    QVariantList questions() const { return m_questions; }
    void setQuestions(const QVariantList &questions);
    bool canType() const { return m_canType; }
    void setCanType(bool canType);

    QVariantList options() const;
    QString header() const;
    QString text() const;
    bool multiSelect() const;
    QStringList rest() const;
    QVariantList chosen() const;
    bool instant() const;
    bool complete() const;
    bool showsSend() const { return m_canType && !instant(); }
    bool selectable(int number) const;

    // A tap on an option of the first question: answers at once when instant, else a single
    // choice replaces the choice and a multiple choice toggles.
    Q_INVOKABLE void tap(int number);
    // Send: one list per question, ascending (only the first can hold numbers).
    Q_INVOKABLE void submit();

Q_SIGNALS:
    void questionsChanged();
    void canTypeChanged();
    void chosenChanged();
    void shapeChanged();
    void optionsChanged();
    void completeChanged();
    // The answer to type: one list of option numbers per question.
    void answered(const QVariantList &indices);

private:
    QVariantMap first() const;
    void emitAnswer(const QList<int> &firstChoice);
    void updateComplete();

    QVariantList m_questions;
    bool m_canType = true;
    QList<int> m_chosen;
    bool m_complete = true;
};
