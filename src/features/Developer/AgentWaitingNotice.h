#pragma once

#include "LiveActivity.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

// The closed notch's "agent-waiting" notice while the agent waits for answers: the kind of the
// first waiting item decides the icon and the word, the count the rest.
class AgentWaitingNotice {
    Q_DECLARE_TR_FUNCTIONS(AgentWaitingNotice)

public:
    static constexpr int priority = 85;
    static constexpr double wingWidth = 78;
    static inline const QString id = QStringLiteral("agent-waiting");

    // "Answer"/"Approve" for 0 or 1, else "<n> to answer"/"<n> to approve".
    static QString trailingText(int count, bool isQuestion);
    // The checklist for a question, else the bell.
    static const QStringList &icon(bool isQuestion);
    // What the notice shows; a new one is posted exactly when this changes.
    static QString key(int count, bool isQuestion, const QString &firstId);
    static LiveActivity activity(int count, bool isQuestion, std::function<void()> onTap);
};
