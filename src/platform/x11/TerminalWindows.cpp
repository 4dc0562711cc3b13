/*
 * Climbs from a process through its parents until one owns windows in the given list. A parent
 * that cannot be read or parsed comes back as nullopt, which ends the climb with no windows.
 */
#include "TerminalWindows.h"

#include "OutsideFile.h"

#include <QSet>

#include <limits>

std::optional<qint32> ProcProcessTree::parentInStat(const QByteArray &stat)
{
    // For "12 (a) b) S 7 1" the cut falls after "b)", leaving "S" and "7", so the parent is 7.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    // After the name: " <state> <ppid> ..."
    const QList<QByteArray> fields = stat.mid(close + 1).trimmed().split(' ');
    if (fields.size() < 2)
        return std::nullopt;
    bool ok = false;
    const qint64 parent = fields.at(1).toLongLong(&ok);
    // Zero passes as a parent; find stops on it because it climbs only while the pid is positive.
    if (!ok || parent < 0 || parent > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(parent);
}

std::optional<qint32> ProcProcessTree::parentOf(qint32 pid) const
{
    if (pid <= 0)
        return std::nullopt;
    // A stat line is short; the name is at most 64 bytes.
    const OutsideFile::Read read =
        OutsideFile::head(m_root + u'/' + QString::number(pid) + QStringLiteral("/stat"), 4096);
    if (!read.ok())
        return std::nullopt;
    return parentInStat(read.bytes);
}

QList<quint32> TerminalWindowFinder::find(qint32 pid, const ProcessTree &tree, const QList<ClientWindow> &windows)
{
    QSet<qint32> seen;
    std::optional<qint32> current = pid;
    // Step 0 looks at `pid` itself, so twelve steps reach its twelfth parent.
    for (int step = 0; step <= maxSteps && current && *current > 0; ++step) {
        if (seen.contains(*current))
            return {};
        seen.insert(*current);
        QList<quint32> owned;
        for (const ClientWindow &w : windows) {
            if (w.pid == *current)
                owned.append(w.window);
        }
        if (!owned.isEmpty())
            return owned;
        current = tree.parentOf(*current);
    }
    return {};
}
