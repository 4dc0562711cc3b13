#pragma once

#include "AgentRecords.h"

#include <QByteArrayView>
#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QStringList>
#include <QString>

#include <optional>

// Reads the agent's transcripts (`<projects>/<project>/<name>.jsonl`, one JSON object per line)
// into sessions: the six most recently written within 20 minutes, each read on from where the
// previous scan stopped, plus the waiting state from the hook events file. Blocking file work:
// run it off the main thread, one scan at a time.
class AgentSessionScanner {
public:
    static constexpr double activeWindow = 1200;
    static constexpr double runningWindow = 25;
    static constexpr int maxSessions = 6;

    struct ParseState {
        qint64 offset = 0;
        QString repo = QStringLiteral("session");
        qint64 maxInput = 0;
        qint64 outputTokens = 0;
        QString action = QStringLiteral("Working…");
        bool lastWasToolUse = false;
    };

    struct Known {
        qint64 modifiedMs;
        qint64 size;
    };
    // What changed since the last scan, as a folder watcher saw it. Without one every scan
    // walks all project folders; with one, only the transcripts it names are looked at again.
    struct Hints {
        bool walk = true;
        QSet<QString> touched;
    };

    AgentSessionScanner(QString projectsDir, QString eventsFile);

    // The sessions, newest transcript first; none when the projects folder cannot be listed
    // (the events file is then not read either).
    QList<AgentSession> scan(const QDateTime &now, const Hints &hints);
    QList<AgentSession> scan(const QDateTime &now) { return scan(now, Hints()); }
    // The project folders the last walk found (to watch).
    const QStringList &projectFolders() const { return m_folders; }

    // Folds one transcript line into `state` (a line that is not a JSON object changes nothing).
    static void apply(QByteArrayView line, ParseState &state);
    // A message's one-line summary, or none.
    static std::optional<QString> summarize(const QJsonObject &message);

    // Longest line kept whole; longer lines (big tool results) are passed over.
    static constexpr qint64 maxLineBytes = 32 * 1024 * 1024;
    // Most of a transcript one read takes: a longer stretch not yet read (a first look at a long
    // session) is read from this far before its end, its first, cut line passed over.
    static constexpr qint64 maxReadBytes = 2 * maxLineBytes;

    // Folds the lines the transcript gained since `state.offset` into `state`; only a regular
    // file is read, and nothing that is not one (a FIFO, a device) ever blocks.
    static void readNewLines(const QString &path, ParseState &state);

    const QHash<QString, ParseState> &parseCache() const { return m_cache; }

private:
    bool walk();
    void restat(const QString &path);

    QString m_projectsDir;
    QString m_eventsFile;
    QHash<QString, ParseState> m_cache;
    // Every transcript one level down, as last seen.
    QHash<QString, Known> m_known;
    QStringList m_folders;
};
