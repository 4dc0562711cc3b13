/*
 * Builds the notice shown while the agent waits: its label, its icon, a key to compare by, and the
 * activity that joins label, views and tap handler.
 */
#include "AgentWaitingNotice.h"

#include "DS.h"
#include "Lucide.h"
#include "Views.h"

#include <QColor>
#include <QUrl>

QString AgentWaitingNotice::trailingText(int count, bool isQuestion)
{
    if (count < 2)
        return isQuestion ? tr("Answer") : tr("Approve");
    return isQuestion ? tr("%1 to answer").arg(count) : tr("%1 to approve").arg(count);
}

const QStringList &AgentWaitingNotice::icon(bool isQuestion)
{
    return isQuestion ? Lucide::checklist() : Lucide::bell();
}

QString AgentWaitingNotice::key(int count, bool isQuestion, const QString &firstId)
{
    // Two questions with first id "a1" give "approve|2|true|a1". The last two values go in through
    // one arg() call, so a "%3" inside the id would not be replaced.
    return QStringLiteral("approve|%1|%2|%3")
        .arg(count)
        .arg(isQuestion ? QStringLiteral("true") : QStringLiteral("false"), firstId);
}

LiveActivity AgentWaitingNotice::activity(int count, bool isQuestion, std::function<void()> onTap)
{
    LiveActivity a;
    a.id = id;
    a.priority = priority;
    a.wingWidth = wingWidth;
    a.leading = {Views::url(QStringLiteral("notch"), QStringLiteral("AgentWaitingLeading")), {}};
    a.trailing = {Views::url(QStringLiteral("notch"), QStringLiteral("AgentApprovalTrailing")),
                  {{QStringLiteral("count"), count},
                   {QStringLiteral("isQuestion"), isQuestion},
                   {QStringLiteral("label"), trailingText(count, isQuestion)}}};
    // The callback's own argument is ignored. `onTap` must hold a function, as calling an empty
    // one throws.
    a.onTap = [tap = std::move(onTap)](const std::function<void()> &) { tap(); };
    return a;
}
