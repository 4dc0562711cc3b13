/*
 * Turns the transcripts lying one folder below the projects folder into a list of sessions, newest
 * first. A scan brings the table of known files up to date, by a full walk or by a fresh stat of
 * the touched paths, then keeps the recent ones, reads what was appended to each and lays the
 * waiting events over the result. Parse state is carried from scan to scan by path, so totals
 * build up and a read resumes where the last one ended. Without a walk only touched paths enter
 * the table, so a walk has to come first for it to be full.
 */
#include "AgentSessionScanner.h"

#include "AgentEvents.h"
#include "AgentText.h"
#include "JsonCoding.h"
#include "OutsideFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimeZone>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

AgentSessionScanner::AgentSessionScanner(QString projectsDir, QString eventsFile)
    : m_projectsDir(std::move(projectsDir)), m_eventsFile(std::move(eventsFile))
{}

namespace {
struct Candidate {
    QString path;
    QDateTime modified;
    qint64 size;
};

struct DirCloser {
    void operator()(DIR *d) const { closedir(d); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

// Other hidden folders pass; without this test ".." would bring in the parent of the projects
// folder.
bool isDotOrDotDot(const char *name)
{
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

// "x.jsonl", not ".jsonl" alone (a hidden name without an extension).
bool isTranscriptName(const char *name)
{
    // The length test also keeps the pointer below from starting before a name shorter than six
    // characters.
    const size_t length = std::strlen(name);
    return length > 6 && std::strcmp(name + length - 6, ".jsonl") == 0;
}

// Symbolic links are followed, so a link to a regular file counts. An absolute name ignores
// `folder`.
std::optional<AgentSessionScanner::Known> statTranscript(int folder, const char *name)
{
    struct stat st {};
    if (fstatat(folder, name, &st, 0) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    // Whole milliseconds, the rest cut off: 12 s and 345678901 ns give 12345.
    return AgentSessionScanner::Known{qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000,
                                      qint64(st.st_size)};
}
}

// On false the table and the folder list are untouched; the caller decides what becomes of them.
bool AgentSessionScanner::walk()
{
    DirHandle top(opendir(QFile::encodeName(m_projectsDir).constData()));
    if (!top)
        return false;
    m_known.clear();
    m_folders.clear();
    while (const dirent *folder = readdir(top.get())) {
        if (isDotOrDotDot(folder->d_name))
            continue;
        // O_DIRECTORY makes plain files fail here, so they are skipped without a stat of their
        // own.
        const int fd = openat(dirfd(top.get()), folder->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            continue;
        DirHandle sub(fdopendir(fd));
        if (!sub) {
            // Once fdopendir succeeds the handle owns the descriptor; only its failure leaves the
            // closing to us.
            close(fd);
            continue;
        }
        const QString folderPath = m_projectsDir + QLatin1Char('/') + QFile::decodeName(folder->d_name);
        // Listed even when it holds no transcript yet.
        m_folders.append(folderPath);
        while (const dirent *file = readdir(sub.get())) {
            if (!isTranscriptName(file->d_name))
                continue;
            if (const std::optional<Known> known = statTranscript(dirfd(sub.get()), file->d_name))
                m_known.insert(folderPath + QLatin1Char('/') + QFile::decodeName(file->d_name), *known);
        }
    }
    return true;
}

// Serves new, changed and deleted files alike: whatever is not a regular transcript at the path
// now leaves the table.
void AgentSessionScanner::restat(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const std::optional<Known> known =
        isTranscriptName(name.constData()) ? statTranscript(AT_FDCWD, name.constData()) : std::nullopt;
    if (known)
        m_known.insert(path, *known);
    else
        m_known.remove(path);
}

QList<AgentSession> AgentSessionScanner::scan(const QDateTime &now, const Hints &hints)
{
    if (hints.walk) {
        if (!walk()) {
            m_known.clear();
            m_folders.clear();
            return {};
        }
    } else {
        // With no walk nothing else would notice that the folder has gone, and its old entries
        // would still be shown.
        if (!QFileInfo(m_projectsDir).isDir()) {
            m_known.clear();
            return {};
        }
        for (const QString &path : hints.touched)
            restat(path);
    }
    const qint64 nowMs = now.toMSecsSinceEpoch();
    QList<Candidate> retained;
    for (auto it = m_known.cbegin(); it != m_known.cend(); ++it)
        if (nowMs - it->modifiedMs <= qint64(activeWindow * 1000))
            retained.append({it.key(), QDateTime::fromMSecsSinceEpoch(it->modifiedMs, Qt::UTC), it->size});
    // Equal times in name order, so the choice of six never depends on hash order.
    std::sort(retained.begin(), retained.end(), [](const Candidate &a, const Candidate &b) {
        return a.modified != b.modified ? a.modified > b.modified : a.path < b.path;
    });
    // Cut only after the sort, so the newest stay.
    if (retained.size() > maxSessions)
        retained.resize(maxSessions);

    // State of transcripts that dropped out is forgotten, which bounds the cache; one that returns
    // is parsed afresh.
    QHash<QString, ParseState> kept;
    for (const Candidate &c : retained)
        if (auto it = m_cache.constFind(c.path); it != m_cache.cend())
            kept.insert(c.path, *it);
    m_cache = std::move(kept);

    const QHash<QString, AgentEvent> events = AgentEvents::latest(m_eventsFile, now.addSecs(-qint64(activeWindow)));
    QList<AgentSession> sessions;
    for (const Candidate &c : retained) {
        ParseState state = m_cache.value(c.path);
        // A file shorter than what was already read has been truncated or replaced: with offset
        // 500 and size 200 the old totals no longer belong to it, so parsing starts over.
        if (c.size < state.offset)
            state = ParseState{};
        readNewLines(c.path, state);
        m_cache.insert(c.path, state);

        AgentSession s;
        s.id = c.path;
        s.repo = state.repo;
        s.action = state.action;
        // Largest input plus the sum of outputs: inputs 100 and 250 with outputs 10 and 20 give
        // 280.
        s.tokens = state.maxInput + state.outputTokens;
        s.status = c.modified.msecsTo(now) <= qint64(runningWindow * 1000) ? AgentStatus::running : AgentStatus::idle;
        // An event holds while it is newer than the last write, or less than a second older: for a
        // write at 10.0 s, one at 9.2 s still counts, one at 9.0 s does not. Later writing thus
        // ends the waiting.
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
    // The walk's stat is past: what is at the path now is checked again as it opens.
    OutsideFile::Opened opened = OutsideFile::open(path);
    const qint64 size = opened.fileSize;
    QFile file;
    if (!opened.into(file))
        return;
    bool cut = false;
    // Too far behind, only the last maxReadBytes are read. That start may fall inside a line, so
    // everything up to the first line feed is dropped by starting as if in a line too long.
    if (size - state.offset > maxReadBytes) {
        state.offset = size - maxReadBytes;
        cut = true;
    }
    if (!file.seek(state.offset))
        return;
    // Line by line through a fixed buffer: a first read of a long transcript never holds more
    // than one line, a line that does not decode is skipped alone, and a line too long to keep
    // is consumed unread. The buffer lives for the read only: a thread_local one would sit in
    // every thread's static TLS (64 KB of resident memory each, ours and Qt's alike).
    constexpr qsizetype bufferSize = 64 * 1024;
    const std::unique_ptr<char[]> buffer(new char[bufferSize]);
    QByteArray line;
    qint64 lineBytes = 0;
    bool tooLong = cut;
    for (;;) {
        // A line longer than the buffer arrives in pieces; only the last one ends in a line feed.
        const qint64 n = file.readLine(buffer.get(), bufferSize);
        if (n <= 0)
            return; // end of file: a partial last line waits for its line feed
        lineBytes += n;
        const bool complete = buffer[n - 1] == '\n';
        if (!tooLong) {
            if (lineBytes > maxLineBytes) {
                tooLong = true;
                line.clear();
            } else {
                line.append(buffer.get(), complete ? n - 1 : n);
            }
        }
        if (!complete)
            continue;
        // Moves past whole lines only, skipped ones included. From offset 100, a line of 40 bytes
        // and an unfinished 15 leave it at 140, and the next scan reads the unfinished line from
        // its start.
        state.offset += lineBytes;
        if (!tooLong)
            apply(line, state);
        line.clear();
        lineBytes = 0;
        tooLong = false;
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
    // The first folder named settles the repo; later changes of folder don't rename the session.
    if (state.repo == QLatin1String("session") && cwd.isString() && !cwd.toString().isEmpty())
        state.repo = AgentText::lastPathComponent(cwd.toString());
    const QJsonValue messageValue = o.value(QLatin1String("message"));
    if (!messageValue.isObject())
        return;
    const QJsonObject message = messageValue.toObject();
    const QJsonValue usage = message.value(QLatin1String("usage"));
    if (usage.isObject()) {
        const QJsonObject u = usage.toObject();
        // Tokens are counted before the role and summary checks, so a message with nothing to show
        // still adds its usage.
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
        // After a tool call, user lines leave "Running …" standing until the assistant's next
        // summary replaces it.
        if (!state.lastWasToolUse)
            state.action = *summary;
    }
}

// The first usable block wins: a blank text, then a tool_use named Bash, then more text gives
// "Running Bash". With no usable block the result is empty and the caller keeps the earlier
// action.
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
                return QCoreApplication::translate("AgentText", "Running %1").arg(name.toString());
        }
    }
    return std::nullopt;
}
