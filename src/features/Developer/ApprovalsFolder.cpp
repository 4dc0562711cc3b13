/*
 * Exchanges files with the agent's hook scripts in one folder. scan() turns the pending-<id>.json
 * files into requests, newest first, and clears out expired files on the way; writeResponse()
 * leaves an answer under the same id, and clearPending() withdraws a request. touchHeartbeat()
 * keeps a file fresh whose age the hook checks. Ids come from file names and are validated before
 * a path is built from them, and file contents are read with a size limit.
 */
#include "ApprovalsFolder.h"

#include "AgentText.h"
#include "AppPaths.h"
#include "AtomicFile.h"
#include "OutsideFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimeZone>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kPendingPrefix = QStringLiteral("pending-");

// The hook writes these files; a FIFO or device put in their place must not block the scan.
std::optional<QByteArray> readSmallFile(const QString &path, qint64 limit)
{
    // Links are refused here, whereas the settings file may be one.
    OutsideFile::Read read = OutsideFile::whole(path, limit, OutsideFile::Links::refuse);
    if (!read.ok())
        return std::nullopt;
    return std::move(read.bytes);
}

// A value of another type is treated like a missing one, so a malformed field costs only that
// field.
QString textOr(const QJsonObject &o, QLatin1String key, const QString &fallback)
{
    const QJsonValue v = o.value(key);
    return v.isString() ? v.toString() : fallback;
}

// A list made only of objects, else nothing.
std::optional<QJsonArray> objectList(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray a = value.toArray();
    // One element of another type discards the whole list, so callers can use toObject() on each
    // without checking.
    for (const QJsonValue &v : a)
        if (!v.isObject())
            return std::nullopt;
    return a;
}
}

ApprovalsFolder::ApprovalsFolder(QString folder) : m_folder(std::move(folder)) {}

bool ApprovalsFolder::touchHeartbeat(const QDateTime &now) const
{
    // Every 3 s: an existing heartbeat is rewritten in place and never synced (a replaced and
    // synced one costs a journal commit each time). The hook reads only its age, and a
    // heartbeat lost in a crash is one the hook must not trust anyway. The first one is made in
    // place too.
    const QString file = heartbeatFile();
    const QByteArray bytes = QByteArray::number(now.toSecsSinceEpoch());
    const auto open = [&] {
        // O_NOFOLLOW makes a link fail to open, and O_NONBLOCK keeps the open from hanging on a
        // FIFO that has no reader.
        return ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                      0600);
    };
    int fd = open();
    // Only a missing path is worth a second try, after making the folder. Other failures go on to
    // the replacement below.
    if (fd < 0 && errno == ENOENT) {
        AppPaths::ensurePrivateFolder(m_folder);
        fd = open();
    }
    if (fd >= 0) {
        struct stat st {};
        const qint64 ms = now.toMSecsSinceEpoch();
        // Whole seconds and the rest in nanoseconds, for access and modification time alike: 1500
        // ms becomes 1 s and 500000000 ns.
        const timespec times[2] = {{time_t(ms / 1000), long(ms % 1000) * 1000000},
                                   {time_t(ms / 1000), long(ms % 1000) * 1000000}};
        // The order matters. The type is checked before anything is written, the truncation cuts
        // off what a longer old content leaves behind, and the times come last because writing
        // would set them to the system clock again instead of `now`.
        const bool done = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)
                          && ::pwrite(fd, bytes.constData(), size_t(bytes.size()), 0) == bytes.size()
                          && ::ftruncate(fd, bytes.size()) == 0 && ::futimens(fd, times) == 0;
        ::close(fd);
        if (done)
            return true;
    }
    // Something else in its place (a link): replaced as a whole, the rare case that waits.
    if (AtomicFile::write(file, bytes))
        return true;
    // Last resort when the replacement fails too. ReadWrite does not truncate, so the content
    // stays and only the modification time is renewed, which is what the age is taken from.
    QFile f(file);
    return f.open(QIODevice::ReadWrite) && f.setFileTime(now, QFileDevice::FileModificationTime);
}

QList<PendingApproval> ApprovalsFolder::scan(const QDateTime &now) const
{
    QDir dir(m_folder);
    if (!dir.exists())
        return {};
    // System also lists FIFOs and dangling links, so these can expire and be removed like the
    // rest. Order is left open because the requests are sorted at the end.
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    const auto ageOf = [&](const QFileInfo &f) {
        const QDateTime modified = f.lastModified().toUTC();
        // A file with no valid time counts as immensely old and so expires. A time in the future
        // gives a negative age, and the file is kept.
        return modified.isValid() ? modified.msecsTo(now) / 1000.0 : 1e18;
    };
    for (const QFileInfo &f : files) {
        const QString name = f.fileName();
        // The id check limits deletion to names that a response could have, so other files with
        // the same prefix stay.
        if (name.startsWith(kResponsePrefix) && AgentText::isValidRequestId(name.mid(kResponsePrefix.size()))
            && ageOf(f) > responseLifetime)
            QFile::remove(f.filePath());
    }
    QList<PendingApproval> entries;
    for (const QFileInfo &f : files) {
        const QString name = f.fileName();
        if (!name.startsWith(kPendingPrefix) || !name.endsWith(QLatin1String(".json")))
            continue;
        // Cuts off the prefix and the 5 characters of ".json": "pending-ab1.json" has 16
        // characters, so 16 - 8 - 5 = 3 are taken from position 8, giving "ab1". "pending-.json"
        // gives an empty id, which is rejected next.
        const QString id = name.mid(kPendingPrefix.size(), name.size() - kPendingPrefix.size() - 5);
        if (!AgentText::isValidRequestId(id))
            continue;
        const double age = ageOf(f);
        // Tested before the file type, so an expired link goes as well; remove() deletes the link
        // and not its target. The .pid file goes along with its request.
        if (age > requestLifetime) {
            QFile::remove(f.filePath());
            QFile::remove(path(kPendingPrefix + id + QLatin1String(".pid")));
            continue;
        }
        // isFile() follows links, hence the separate test for one.
        if (f.isSymLink() || !f.isFile())
            continue;
        const std::optional<QByteArray> bytes = readSmallFile(f.filePath(), maxRequestBytes);
        if (!bytes)
            continue;
        std::optional<PendingApproval> entry = parseRequest(id, *bytes);
        if (!entry)
            continue;
        // The process id is looked up for questions only. If it is missing or malformed, the
        // request is still listed, just without one.
        if (entry->isQuestion()) {
            const std::optional<QByteArray> pid = readSmallFile(path(kPendingPrefix + id + QLatin1String(".pid")), 64);
            entry->agentPid = pid ? parsePid(*pid) : std::nullopt;
        }
        // The request's time is the file's modification time, the same one its age came from;
        // nothing in the JSON sets it.
        entry->ts = f.lastModified().toUTC();
        entries.append(*entry);
    }
    // Newest first; requests with equal times stay in the order the folder listing gave.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const PendingApproval &a, const PendingApproval &b) { return a.ts > b.ts; });
    return entries;
}

// Only a JSON object with a string "tool_use_id" is required. Other fields fall back to defaults,
// so an incomplete request still shows up. The entry's id is the one from the file name, which the
// answer must carry.
std::optional<PendingApproval> ApprovalsFolder::parseRequest(const QString &id, const QByteArray &bytes)
{
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    if (!o.value(QLatin1String("tool_use_id")).isString())
        return std::nullopt;
    PendingApproval entry;
    entry.id = id;
    entry.tool = textOr(o, QLatin1String("tool_name"), QStringLiteral("tool"));
    const QJsonValue cwd = o.value(QLatin1String("cwd"));
    // "/home/u/app/" gives "app"; without a string here the name is "session".
    entry.repo = cwd.isString() ? AgentText::lastPathComponent(cwd.toString()) : QStringLiteral("session");
    const QJsonValue inputValue = o.value(QLatin1String("tool_input"));
    const std::optional<QJsonObject> input =
        inputValue.isObject() ? std::optional<QJsonObject>(inputValue.toObject()) : std::nullopt;
    if (entry.tool == QLatin1String("AskUserQuestion"))
        entry.questions = parseQuestions(input);
    // A question is summed up by its first question's text. For AskUserQuestion without usable
    // questions, approvalSummary() ends up with the tool name.
    entry.summary = entry.isQuestion() ? entry.questions.first().text : approvalSummary(entry.tool, input);
    return entry;
}

// The answer is written before the request is removed. If the write fails, the request stays in
// the folder and can be answered again. An invalid id returns false without filling `error`.
bool ApprovalsFolder::writeResponse(const QString &id, const QByteArray &decision, QString *error) const
{
    if (!AgentText::isValidRequestId(id))
        return false;
    if (!AtomicFile::write(path(kResponsePrefix + id), decision, error))
        return false;
    QFile::remove(path(kPendingPrefix + id + QLatin1String(".json")));
    return true;
}

bool ApprovalsFolder::clearPending(const QString &id, QString *error) const
{
    if (!AgentText::isValidRequestId(id))
        return false;
    // The .json goes first, so even if removing the .pid fails, scan() no longer finds the
    // request. The first failure ends the loop and names its file.
    for (const QLatin1String suffix : {QLatin1String(".json"), QLatin1String(".pid")}) {
        const QString file = path(kPendingPrefix + id + suffix);
        QString why;
        if (!AtomicFile::remove(file, &why)) {
            if (error)
                *error = QStringLiteral("cannot remove %1: %2").arg(file, why);
            return false;
        }
    }
    return true;
}

// The decision is passed through unchecked, so callers must hand in a word the agent knows. "deny"
// with reason "no" gives one line: an outer "hookSpecificOutput" object holding the event name,
// "deny" and "no".
QByteArray ApprovalsFolder::decisionJson(const QString &decision, const QString &reason)
{
    QJsonObject inner{{QStringLiteral("hookEventName"), QStringLiteral("PreToolUse")},
                      {QStringLiteral("permissionDecision"), decision},
                      {QStringLiteral("permissionDecisionReason"), reason}};
    return QJsonDocument(QJsonObject{{QStringLiteral("hookSpecificOutput"), inner}}).toJson(QJsonDocument::Compact);
}

QList<AgentQuestion> ApprovalsFolder::parseQuestions(const std::optional<QJsonObject> &input)
{
    QList<AgentQuestion> questions;
    if (!input)
        return questions;
    const std::optional<QJsonArray> list = objectList(input->value(QLatin1String("questions")));
    // An absent or malformed list gives no questions at all rather than some of them.
    if (!list)
        return questions;
    for (const QJsonValue &v : *list) {
        const QJsonObject q = v.toObject();
        AgentQuestion question;
        question.header = textOr(q, QLatin1String("header"), QString());
        question.text = textOr(q, QLatin1String("question"), QString());
        const QJsonValue multi = q.value(QLatin1String("multiSelect"));
        // Only a JSON true counts; a string "true" or the number 1 leaves it off.
        question.multiSelect = multi.isBool() && multi.toBool();
        // Malformed options leave the question in the list with no options. A single option
        // without a label is shown as "?" so that the others keep their positions.
        if (const std::optional<QJsonArray> options = objectList(q.value(QLatin1String("options")))) {
            for (const QJsonValue &ov : *options) {
                const QJsonObject option = ov.toObject();
                question.options.append({textOr(option, QLatin1String("label"), QStringLiteral("?")),
                                         textOr(option, QLatin1String("description"), QString())});
            }
        }
        questions.append(question);
    }
    return questions;
}

QString ApprovalsFolder::approvalSummary(const QString &tool, const std::optional<QJsonObject> &input)
{
    // Names, paths and queries come from the agent: a line break in one would break the card's
    // single line.
    QString summary = fullSummary(tool, input);
    // Applied to the finished summary, so each branch of fullSummary() is covered. Every character
    // is replaced by itself: "\r\n" becomes two spaces.
    summary.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return summary;
}

QString ApprovalsFolder::fullSummary(const QString &tool, const std::optional<QJsonObject> &input)
{
    if (!input)
        return tool;
    const QJsonValue command = input->value(QLatin1String("command"));
    // The only branch that goes through oneLine(), so a long command is cut after 70 characters
    // while names, URLs and queries keep their length.
    if (tool == QLatin1String("Bash"))
        return AgentText::oneLine(command.isString() ? command.toString()
                                                     : QCoreApplication::translate("AgentText", "shell command"));
    if (tool == QLatin1String("Edit") || tool == QLatin1String("Write") || tool == QLatin1String("MultiEdit")
        || tool == QLatin1String("NotebookEdit")) {
        const QJsonValue file = input->value(QLatin1String("file_path"));
        const QJsonValue notebook = input->value(QLatin1String("notebook_path"));
        // "file_path" wins when it is a string, otherwise "notebook_path" is used. MultiEdit on
        // "/src/a.cpp" reads "Edit a.cpp"; with neither path, the bare tool name remains.
        const QJsonValue named = file.isString() ? file : notebook;
        if (!named.isString())
            return tool;
        const QString name = AgentText::lastPathComponent(named.toString());
        return tool == QLatin1String("Write") ? QCoreApplication::translate("AgentText", "Write %1").arg(name)
                                              : QCoreApplication::translate("AgentText", "Edit %1").arg(name);
    }
    if (tool == QLatin1String("WebFetch")) {
        const QJsonValue url = input->value(QLatin1String("url"));
        return url.isString() ? QCoreApplication::translate("AgentText", "Fetch %1").arg(url.toString())
                              : QCoreApplication::translate("AgentText", "Fetch a URL");
    }
    if (tool == QLatin1String("WebSearch")) {
        const QJsonValue query = input->value(QLatin1String("query"));
        return query.isString() ? QCoreApplication::translate("AgentText", "Search \"%1\"").arg(query.toString())
                                : QCoreApplication::translate("AgentText", "Search the web");
    }
    // Any other tool, AskUserQuestion among them, is shown by its name.
    return tool;
}

// Accepts a positive decimal number with an optional sign and surrounding whitespace: "4242\n"
// gives 4242 and "+7" gives 7. A lone sign or "12a" is refused.
std::optional<qint32> ApprovalsFolder::parsePid(const QByteArray &text)
{
    const QByteArray t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    qsizetype i = (t[0] == '+' || t[0] == '-') ? 1 : 0;
    if (i == t.size())
        return std::nullopt;
    for (qsizetype j = i; j < t.size(); ++j)
        if (t[j] < '0' || t[j] > '9')
            return std::nullopt;
    bool ok = false;
    const qint32 value = t.toInt(&ok, 10);
    // "99999999999" passes the digit test but overflows 32 bits, so `ok` is false. "0" and "-5"
    // are also refused here, as they are not the id of a single process.
    if (!ok || value <= 0)
        return std::nullopt;
    return value;
}
