#pragma once

#include "AgentRecords.h"
#include "KeyedListModel.h"
#include "design/Motion.h"

#include <QCoreApplication>
#include <QtQml/qqmlregistration.h>

// What an agent row shows, decided from its session.
namespace AgentRowLook {
// "<n> tok", "<n>k tok" up to 999 999 (so just under a million reads 1000k), "<n.n>M tok".
QString tokenLabel(qint64 tokens);
// The waiting note while there is one, else the action.
QString line(const AgentSession &session);
// The status dot of a state (its int is the view's `Looks.DotKind`).
StatusDot::Kind dotKind(AgentStatus status);
}

// The monitor's sessions as views list them, changed by id (the transcript's path). Roles:
// sessionId, name, repo, line, status (the status dot's kind, `Looks.DotKind`), waiting,
// tokenLabel.
class AgentSessionListModel : public KeyedListModel {
    Q_OBJECT
    QML_ANONYMOUS
public:
    explicit AgentSessionListModel(QObject *parent = nullptr);
    void setSessions(const QList<AgentSession> &sessions);
};

// The requests waiting for an answer, newest first, changed by id. Roles: approvalId, isQuestion,
// tool, repo, summary, questions (a list of {header, text, multiSelect, options: [{label,
// description}]}).
class PendingApprovalListModel : public KeyedListModel {
    Q_OBJECT
    QML_ANONYMOUS
public:
    explicit PendingApprovalListModel(QObject *parent = nullptr);
    void setPending(const QList<PendingApproval> &pending);

    static QVariantList questionsValue(const QList<AgentQuestion> &questions);
};
