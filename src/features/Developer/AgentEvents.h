#pragma once

#include "AgentRecords.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

// The hook events file: one line per agent notification, "<unix seconds> <payload JSON>".
// The agent's hook appends to it; the monitor reads it and keeps it small.
namespace AgentEvents {
inline constexpr qint64 trimThreshold = 131072;
inline constexpr int keptLines = 100;

std::optional<AgentEvent> parseLine(QByteArrayView line);
// Trimmed; a leading "claude " (any case) is dropped and the next letter upper-cased.
QString displayMessage(const QString &message);

// Per transcript path, its latest event stamped at or after `notBefore` (equal stamps: the
// later line). A file over the threshold is rewritten to its last lines; lines the hook
// appends while that happens are kept. `beforeTailRead` lets tests append at that moment.
QHash<QString, AgentEvent> latest(const QString &path, const QDateTime &notBefore,
                                  const std::function<void()> &beforeTailRead = {});
}
