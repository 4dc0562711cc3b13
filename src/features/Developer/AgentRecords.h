#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The coding-agent monitor's plain values; equal when all fields are equal.

enum class AgentStatus { running, waiting, idle };

// One watched transcript.
struct AgentSession {
    // The transcript's absolute path.
    QString id;
    QString name = QStringLiteral("claude-code");
    // The agent's working folder's last component; "session" until a line names one.
    QString repo = QStringLiteral("session");
    QString action = QStringLiteral("Working…");
    qint64 tokens = 0;
    AgentStatus status = AgentStatus::idle;
    // The waiting event's message while `status` is waiting.
    std::optional<QString> waitingNote;

    friend bool operator==(const AgentSession &, const AgentSession &) = default;
};

struct AgentQuestionOption {
    QString label;
    QString description;
    friend bool operator==(const AgentQuestionOption &, const AgentQuestionOption &) = default;
};

struct AgentQuestion {
    QString header;
    QString text;
    bool multiSelect = false;
    QList<AgentQuestionOption> options;
    friend bool operator==(const AgentQuestion &, const AgentQuestion &) = default;
};

// One request the agent's hook left in the approvals folder.
struct PendingApproval {
    // The request's id, also the id part of its file names.
    QString id;
    QString tool;
    // One line for the card: the first question's text, else the tool's summary.
    QString summary;
    QString repo;
    QDateTime ts;
    // Empty for a permission request.
    QList<AgentQuestion> questions;
    // The agent's process for a question (see the hook script), none when unknown.
    std::optional<qint32> agentPid;

    bool isQuestion() const { return !questions.isEmpty(); }
    friend bool operator==(const PendingApproval &, const PendingApproval &) = default;
};

// One line of the hook events file.
struct AgentEvent {
    QDateTime ts;
    QString message;
    QString transcriptPath;
    friend bool operator==(const AgentEvent &, const AgentEvent &) = default;
};
