#include "AgentEvents.h"

#include "AtomicFile.h"
#include "OutsideFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimeZone>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include <cmath>

namespace {
// The file is kept near the threshold; a larger one (written by something else) is read
// only from its tail, so a scan never loads an unbounded file.
constexpr qint64 kMaxRead = 4 * 1024 * 1024;

bool isValidUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)decoder.decode(bytes).operator QString();
    return !decoder.hasError();
}

QList<QByteArrayView> splitLines(QByteArrayView data)
{
    QList<QByteArrayView> lines;
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype lf = data.indexOf('\n', start);
        if (lf < 0)
            lf = data.size();
        if (lf > start)
            lines.append(data.sliced(start, lf - start));
        start = lf + 1;
    }
    return lines;
}

// Rewrites the file to its last lines. Lines appended since `readSize` are read again just
// before the replacement, so the hook's appends during the trim are not lost; a partial last
// line is carried over as it is, never split.
void trim(const QString &path, QByteArrayView data, qint64 readSize, const std::function<void()> &beforeTailRead)
{
    const qsizetype lastLf = data.lastIndexOf('\n');
    const QByteArrayView complete = data.first(lastLf + 1);
    const QByteArrayView partial = data.sliced(lastLf + 1);
    const QList<QByteArrayView> lines = splitLines(complete);
    QByteArray out;
    for (qsizetype i = std::max<qsizetype>(0, lines.size() - AgentEvents::keptLines); i < lines.size(); ++i) {
        out += lines[i];
        out += '\n';
    }
    out += partial;
    if (beforeTailRead)
        beforeTailRead();
    const OutsideFile::Read appended = OutsideFile::tail(path, readSize, kMaxRead, OutsideFile::Links::refuse);
    if (!appended.ok() || appended.fileSize < readSize || appended.from != readSize)
        return; // replaced, truncated or flooded meanwhile: leave it to the next scan
    out += appended.bytes;
    AtomicFile::write(path, out);
}
}

std::optional<AgentEvent> AgentEvents::parseLine(QByteArrayView line)
{
    const qsizetype space = line.indexOf(' ');
    if (space < 0)
        return std::nullopt;
    bool ok = false;
    const double seconds = line.first(space).toByteArray().toDouble(&ok);
    if (!ok || !std::isfinite(seconds) || std::abs(seconds) > 1e11)
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(line.sliced(space + 1).toByteArray());
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    const QJsonValue path = o.value(QLatin1String("transcript_path"));
    if (!path.isString() || path.toString().isEmpty())
        return std::nullopt;
    const QJsonValue message = o.value(QLatin1String("message"));
    AgentEvent e;
    e.ts = QDateTime::fromMSecsSinceEpoch(qint64(std::llround(seconds * 1000.0)), Qt::UTC);
    e.message = displayMessage(message.isString() ? message.toString()
                                                  : QCoreApplication::translate("AgentText", "Waiting for your input"));
    e.transcriptPath = path.toString();
    return e;
}

QString AgentEvents::displayMessage(const QString &message)
{
    const QString trimmed = message.trimmed();
    if (trimmed.size() >= 7 && trimmed.first(7).compare(QLatin1String("claude "), Qt::CaseInsensitive) == 0) {
        QString rest = trimmed.mid(7).trimmed();
        if (!rest.isEmpty())
            rest = rest.first(1).toUpper() + rest.mid(1);
        return rest;
    }
    return trimmed;
}

QHash<QString, AgentEvent> AgentEvents::latest(const QString &path, const QDateTime &notBefore,
                                               const std::function<void()> &beforeTailRead)
{
    QHash<QString, AgentEvent> events;
    // Our own file, which the hook appends to: never a link, and never a FIFO or device that
    // would block the monitor (and quit) for good.
    OutsideFile::Read read = OutsideFile::tail(path, 0, kMaxRead, OutsideFile::Links::refuse);
    if (!read.ok())
        return events;
    QByteArray data = std::move(read.bytes);
    const qint64 readSize = read.from + data.size();
    if (read.from > 0) {
        // Starts mid-line: drop up to the first line feed.
        const qsizetype lf = data.indexOf('\n');
        data = lf < 0 ? QByteArray() : data.mid(lf + 1);
    }
    if (readSize > trimThreshold)
        trim(path, data, readSize, beforeTailRead);
    for (QByteArrayView line : splitLines(data)) {
        // A line that does not decode is skipped alone; the others, and trimming, go on.
        if (!isValidUtf8(line))
            continue;
        const std::optional<AgentEvent> e = parseLine(line);
        if (!e || e->ts < notBefore)
            continue;
        const auto kept = events.constFind(e->transcriptPath);
        if (kept != events.cend() && kept->ts > e->ts)
            continue;
        events.insert(e->transcriptPath, *e);
    }
    return events;
}
