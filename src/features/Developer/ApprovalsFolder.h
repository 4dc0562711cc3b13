#pragma once

#include "AgentRecords.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// The program's side of the approvals folder the hook scripts share with it: the heartbeat
// they check, the request files they leave (`pending-<id>.json`, a question's `.pid`), and the
// answers (`resp-<id>`) it writes for them. Only names whose id passes
// AgentText::isValidRequestId are ever read, written or removed.
class ApprovalsFolder {
public:
    static constexpr double responseLifetime = 10;
    static constexpr double requestLifetime = 70;
    // Request files are small; anything larger is not a request and is not read.
    static constexpr qint64 maxRequestBytes = 1024 * 1024;

    explicit ApprovalsFolder(QString folder);
    const QString &folder() const { return m_folder; }

    // Rewrites `heartbeat` with the Unix time; if that fails, at least touches it. False when
    // neither worked. Blocking (something in its place is replaced and synced): off the main thread.
    bool touchHeartbeat(const QDateTime &now) const;
    QString heartbeatFile() const { return path(QStringLiteral("heartbeat")); }
    // Removes answers older than 10 s and requests (with their .pid) older than 70 s, and
    // returns the requests that remain, newest first. Blocking: off the main thread.
    QList<PendingApproval> scan(const QDateTime &now) const;
    // Writes the answer for a waiting request; only once it is written is the request removed.
    // Blocking (the answer is synced): off the main thread.
    bool writeResponse(const QString &id, const QByteArray &decision, QString *error = nullptr) const;
    // Where the answer for `id` goes.
    QString responseFile(const QString &id) const { return path(kResponsePrefix + id); }
    static inline const QString kResponsePrefix = QStringLiteral("resp-");
    // Drops a request without an answer (its .pid too); true once both are gone. Blocking: off
    // the main thread.
    bool clearPending(const QString &id, QString *error = nullptr) const;

    // The decision object the agent reads from the hook's output, compact.
    static QByteArray decisionJson(const QString &decision, const QString &reason);
    static QList<AgentQuestion> parseQuestions(const std::optional<QJsonObject> &input);
    static QString approvalSummary(const QString &tool, const std::optional<QJsonObject> &input);
    // "123\n" → 123; empty, signed garbage, 0, negatives and out-of-range values → none.
    static std::optional<qint32> parsePid(const QByteArray &text);
    // One request file's content; none when it is not an object with a text "tool_use_id".
    static std::optional<PendingApproval> parseRequest(const QString &id, const QByteArray &bytes);

private:
    static QString fullSummary(const QString &tool, const std::optional<QJsonObject> &input);
    QString path(const QString &name) const { return m_folder + QLatin1Char('/') + name; }

    QString m_folder;
};
