/*
 * Holds the choices made on a card of questions and turns them into an answer. Only the first
 * question can be answered here; the others are offered as text and get empty lists. Taps either
 * answer at once or collect in m_chosen until submit(), depending on instant(). Changes to
 * questions or choices also refresh the options and completeness through the connections made in
 * the constructor.
 */
#include "QuestionCardState.h"

#include <algorithm>

QuestionCardState::QuestionCardState(QObject *parent) : QObject(parent)
{
    connect(this, &QuestionCardState::questionsChanged, this, &QuestionCardState::optionsChanged);
    connect(this, &QuestionCardState::chosenChanged, this, &QuestionCardState::optionsChanged);
    // Completeness follows both the questions and the choices.
    connect(this, &QuestionCardState::questionsChanged, this, &QuestionCardState::updateComplete);
    connect(this, &QuestionCardState::chosenChanged, this, &QuestionCardState::updateComplete);
}

void QuestionCardState::updateComplete()
{
    if (std::exchange(m_complete, complete()) != m_complete)
        Q_EMIT completeChanged();
}

void QuestionCardState::setQuestions(const QVariantList &questions)
{
    if (questions == m_questions)
        return;
    // Taken before m_questions is replaced, since instant() reads it; the old value is needed
    // below to tell whether the card's shape changed.
    const bool wasInstant = instant();
    // The same request keeps its choices when its questions are handed again; new questions
    // start afresh.
    const bool sameFirst = first() == (questions.isEmpty() ? QVariantMap() : questions.first().toMap());
    m_questions = questions;
    // Choices belong to the first question alone, so a change in the later ones does not clear
    // them.
    if (!sameFirst && !m_chosen.isEmpty()) {
        m_chosen.clear();
        Q_EMIT chosenChanged();
    }
    Q_EMIT questionsChanged();
    if (wasInstant != instant())
        Q_EMIT shapeChanged();
}

void QuestionCardState::setCanType(bool canType)
{
    if (canType == m_canType)
        return;
    m_canType = canType;
    Q_EMIT canTypeChanged();
    Q_EMIT questionsChanged(); // options change their selectability
    Q_EMIT shapeChanged();
}

QVariantMap QuestionCardState::first() const
{
    return m_questions.isEmpty() ? QVariantMap() : m_questions.first().toMap();
}

QVariantList QuestionCardState::options() const
{
    QVariantList list;
    const QVariantList options = first().value(QStringLiteral("options")).toList();
    for (int i = 0; i < options.size(); ++i) {
        const QVariantMap option = options.at(i).toMap();
        // Options are numbered from 1, matching the digits typed for them, so index 0 is offered
        // as number 1.
        list.append(QVariantMap{{QStringLiteral("number"), i + 1},
                                {QStringLiteral("label"), option.value(QStringLiteral("label"))},
                                {QStringLiteral("description"), option.value(QStringLiteral("description"))},
                                {QStringLiteral("selectable"), selectable(i + 1)},
                                {QStringLiteral("chosen"), m_chosen.contains(i + 1)}});
    }
    return list;
}

QString QuestionCardState::header() const
{
    return first().value(QStringLiteral("header")).toString();
}

QString QuestionCardState::text() const
{
    return first().value(QStringLiteral("text")).toString();
}

bool QuestionCardState::multiSelect() const
{
    return first().value(QStringLiteral("multiSelect")).toBool();
}

QStringList QuestionCardState::rest() const
{
    QStringList texts;
    for (qsizetype i = 1; i < m_questions.size(); ++i)
        texts.append(m_questions.at(i).toMap().value(QStringLiteral("text")).toString());
    return texts;
}

QVariantList QuestionCardState::chosen() const
{
    QVariantList list;
    for (int n : m_chosen)
        list.append(n);
    return list;
}

bool QuestionCardState::instant() const
{
    return m_questions.size() == 1 && !multiSelect();
}

// Only the first question needs a choice; a card without questions counts as complete.
bool QuestionCardState::complete() const
{
    return m_questions.isEmpty() || !m_chosen.isEmpty();
}

// Limited to 9 because each option is typed as a single digit: of 12 options, 1 to 9 can be chosen
// and 10 to 12 are only shown.
bool QuestionCardState::selectable(int number) const
{
    const int count = int(first().value(QStringLiteral("options")).toList().size());
    return m_canType && number >= 1 && number <= std::min(9, count);
}

void QuestionCardState::tap(int number)
{
    if (!selectable(number))
        return;
    if (instant()) {
        emitAnswer({number});
        return;
    }
    if (!multiSelect()) {
        // Tapping the chosen option again keeps it, so a single choice can be replaced but not
        // taken back by a tap.
        if (m_chosen == QList<int>{number})
            return;
        m_chosen = {number};
    } else if (m_chosen.contains(number)) {
        m_chosen.removeOne(number);
    } else {
        // Inserting at the lower bound keeps the list ascending whatever the order of taps: 3
        // added to 1, 4 gives 1, 3, 4.
        m_chosen.insert(std::lower_bound(m_chosen.begin(), m_chosen.end(), number), number);
    }
    Q_EMIT chosenChanged();
}

void QuestionCardState::submit()
{
    if (!m_canType || !complete())
        return;
    emitAnswer(m_chosen);
}

// Sends one list per question, in question order: choice 2 on a card of three gives [[2], [], []].
// The stored choices are left as they are.
void QuestionCardState::emitAnswer(const QList<int> &firstChoice)
{
    QVariantList lists;
    for (qsizetype i = 0; i < m_questions.size(); ++i) {
        QVariantList numbers;
        if (i == 0) {
            for (int n : firstChoice)
                numbers.append(n);
        }
        // The QVariant wrapper keeps the numbers together as one element; appending the bare list
        // would splice them into the outer list and lose the place of each question.
        lists.append(QVariant(numbers));
    }
    Q_EMIT answered(lists);
}
