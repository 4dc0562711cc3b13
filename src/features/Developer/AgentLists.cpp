/*
 * Turns agent sessions and pending requests into rows for the views. AgentRowLook decides a
 * session's texts and dot, and setSessions calls it for each session while building its rows. Both
 * models work alike: the constructor names the roles, and each set call builds the full list anew
 * and hands it to KeyedListModel::setRows.
 */
#include "AgentLists.h"

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("AgentRowLook", text);
}
}

// 999 reads "999 tok", 1600 is rounded to "2k tok", and 1270000 reads "1.3M tok".
QString AgentRowLook::tokenLabel(qint64 tokens)
{
    // The thresholds test the count itself, before any rounding.
    if (tokens < 1000)
        return tr("%1 tok").arg(tokens);
    if (tokens < 1000000)
        return tr("%1k tok").arg(QString::number(double(tokens) / 1000.0, 'f', 0));
    return tr("%1M tok").arg(QString::number(double(tokens) / 1000000.0, 'f', 1));
}

QString AgentRowLook::line(const AgentSession &session)
{
    // A note that is set wins even when its text is empty.
    return session.waitingNote ? *session.waitingNote : session.action;
}

StatusDot::Kind AgentRowLook::dotKind(AgentStatus status)
{
    switch (status) {
    case AgentStatus::running:
        return StatusDot::Kind::running;
    case AgentStatus::waiting:
        return StatusDot::Kind::waiting;
    case AgentStatus::idle:
        break;
    }
    return StatusDot::Kind::idle;
}

AgentSessionListModel::AgentSessionListModel(QObject *parent)
    : KeyedListModel({"sessionId", "name", "repo", "line", "status", "waiting", "tokenLabel"}, parent)
{}

void AgentSessionListModel::setSessions(const QList<AgentSession> &sessions)
{
    QList<Row> rows;
    rows.reserve(sessions.size());
    for (const AgentSession &s : sessions) {
        // The id is the row's key and also its first value. The values are matched to the
        // constructor's role names by position, so a role added or moved there must be added or
        // moved here too.
        rows.append({s.id,
                     {s.id, s.name, s.repo, AgentRowLook::line(s), int(AgentRowLook::dotKind(s.status)),
                      s.status == AgentStatus::waiting, AgentRowLook::tokenLabel(s.tokens)}});
    }
    setRows(std::move(rows));
}

PendingApprovalListModel::PendingApprovalListModel(QObject *parent)
    : KeyedListModel({"approvalId", "isQuestion", "tool", "repo", "summary", "questions"}, parent)
{}

// Questions and options keep their order, because AgentMonitor::answer takes the choices back as
// indices and not as labels.
QVariantList PendingApprovalListModel::questionsValue(const QList<AgentQuestion> &questions)
{
    QVariantList list;
    for (const AgentQuestion &q : questions) {
        QVariantList options;
        for (const AgentQuestionOption &o : q.options)
            options.append(
                QVariantMap{{QStringLiteral("label"), o.label}, {QStringLiteral("description"), o.description}});
        list.append(QVariantMap{{QStringLiteral("header"), q.header},
                                {QStringLiteral("text"), q.text},
                                {QStringLiteral("multiSelect"), q.multiSelect},
                                {QStringLiteral("options"), options}});
    }
    return list;
}

void PendingApprovalListModel::setPending(const QList<PendingApproval> &pending)
{
    // As in setSessions, each row's values must follow the order of the role names in the
    // constructor.
    QList<Row> rows;
    rows.reserve(pending.size());
    for (const PendingApproval &p : pending)
        rows.append({p.id, {p.id, p.isQuestion(), p.tool, p.repo, p.summary, questionsValue(p.questions)}});
    setRows(std::move(rows));
}
