#include "AgentSessionScanner.h"

#include "AgentEvents.h"
#include "AgentText.h"
#include "JsonCoding.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringDecoder>

#include <algorithm>

AgentSessionScanner::AgentSessionScanner(QString projectsDir, QString eventsFile)
    : m_projectsDir(std::move(projectsDir)), m_eventsFile(std::move(eventsFile))
{}

QList<AgentSession> AgentSessionScanner::scan(const QDateTime &now)
{
    const QDir projects(m_projectsDir);
    if (!projects.exists() || !QFileInfo(m_projectsDir).isReadable())
        return {};
    struct Candidate {
        QString path;
        QDateTime modified;
        qint64 size;
    };
    QList<Candidate> retained;
    const QFileInfoList folders =
        projects.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QFileInfo &folder : folders) {
        const QFileInfoList files =
            QDir(folder.filePath()).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
        for (const QFileInfo &file : files) {
            if (file.suffix() != QLatin1String("jsonl"))
                continue;
            const QDateTime modified = file.lastModified().toUTC();
            if (!modified.isValid() || modified.secsTo(now) > activeWindow)
                continue;
            retained.append({m_projectsDir + QLatin1Char('/') + folder.fileName() + QLatin1Char('/') + file.fileName(),
                             modified, file.size()});
        }
    }
    std::stable_sort(retained.begin(), retained.end(),
                     [](const Candidate &a, const Candidate &b) { return a.modified > b.modified; });
    if (retained.size() > maxSessions)
        retained.resize(maxSessions);

    QHash<QString, ParseState> kept;
    for (const Candidate &c : retained)
        if (auto it = m_cache.constFind(c.path); it != m_cache.cend())
            kept.insert(c.path, *it);
    m_cache = std::move(kept);

    const QHash<QString, AgentEvent> events = AgentEvents::latest(m_eventsFile, now.addSecs(-qint64(activeWindow)));
    QList<AgentSession> sessions;
    for (const Candidate &c : retained) {
        ParseState state = m_cache.value(c.path);
        if (c.size < state.offset)
            state = ParseState{};
        readNewLines(c.path, state);
        m_cache.insert(c.path, state);

        AgentSession s;
        s.id = c.path;
        s.repo = state.repo;
        s.action = state.action;
        s.tokens = state.maxInput + state.outputTokens;
        s.status = c.modified.msecsTo(now) <= qint64(runningWindow * 1000) ? AgentStatus::running : AgentStatus::idle;
        if (auto e = events.constFind(c.path); e != events.cend() && c.modified.msecsTo(e->ts) > -1000) {
            s.status = AgentStatus::waiting;
            s.waitingNote = e->message;
        }
        sessions.append(s);
    }
    return sessions;
}

void AgentSessionScanner::readNewLines(const QString &path, ParseState &state)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(state.offset))
        return;
    // Line by line through the file's own buffer: a first read of a long transcript never
    // holds more than one line, and a line that does not decode is skipped alone.
    while (!file.atEnd()) {
        const QByteArray line = file.readLine(maxLineBytes + 1);
        if (line.isEmpty())
            return;
        if (!line.endsWith('\n')) {
            if (line.size() <= maxLineBytes)
                return; // a partial last line waits for its line feed
            state.offset += line.size();
            state.skippingLine = true;
            continue;
        }
        state.offset += line.size();
        if (state.skippingLine) {
            state.skippingLine = false;
            continue;
        }
        apply(QByteArrayView(line).chopped(1), state);
    }
}

void AgentSessionScanner::apply(QByteArrayView line, ParseState &state)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(line);
    if (decoder.hasError() || text.trimmed().isEmpty())
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(line.toByteArray());
    if (!doc.isObject())
        return;
    const QJsonObject o = doc.object();
    const QJsonValue cwd = o.value(QLatin1String("cwd"));
    if (state.repo == QLatin1String("session") && cwd.isString() && !cwd.toString().isEmpty())
        state.repo = AgentText::lastPathComponent(cwd.toString());
    const QJsonValue messageValue = o.value(QLatin1String("message"));
    if (!messageValue.isObject())
        return;
    const QJsonObject message = messageValue.toObject();
    const QJsonValue usage = message.value(QLatin1String("usage"));
    if (usage.isObject()) {
        const QJsonObject u = usage.toObject();
        state.maxInput =
            std::max(state.maxInput, JsonCoding::decodeInt(u.value(QLatin1String("input_tokens"))).value_or(0));
        state.outputTokens += JsonCoding::decodeInt(u.value(QLatin1String("output_tokens"))).value_or(0);
    }
    const QJsonValue role = message.value(QLatin1String("role"));
    if (!role.isString())
        return;
    const std::optional<QString> summary = summarize(message);
    if (!summary)
        return;
    if (role.toString() == QLatin1String("assistant")) {
        state.action = *summary;
        state.lastWasToolUse = summary->startsWith(QLatin1String("Running "));
    } else if (role.toString() == QLatin1String("user")) {
        if (!state.lastWasToolUse)
            state.action = *summary;
    }
}

std::optional<QString> AgentSessionScanner::summarize(const QJsonObject &message)
{
    const QJsonValue content = message.value(QLatin1String("content"));
    if (content.isString())
        return AgentText::oneLine(content.toString());
    if (!content.isArray())
        return std::nullopt;
    for (const QJsonValue &blockValue : content.toArray()) {
        if (!blockValue.isObject())
            continue;
        const QJsonObject block = blockValue.toObject();
        const QString type = block.value(QLatin1String("type")).toString();
        if (type == QLatin1String("text")) {
            const QJsonValue t = block.value(QLatin1String("text"));
            if (t.isString() && !t.toString().trimmed().isEmpty())
                return AgentText::oneLine(t.toString());
        } else if (type == QLatin1String("tool_use")) {
            const QJsonValue name = block.value(QLatin1String("name"));
            if (name.isString())
                return QStringLiteral("Running ") + name.toString();
        }
    }
    return std::nullopt;
}
