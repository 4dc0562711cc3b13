#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// GitHub's REST answers the pull-request list needs, and the rules over them, apart from the
// network: pure, so the readers are fuzzed in memory. A listed key that is missing, null or of
// another type fails the whole answer (optional ones may be missing or null).
namespace CodeHostAnswers {
enum class CIState { none, running, passed, failed };

struct Item {
    qint64 id = 0;
    qint64 number = 0;
    QString title;
    QString htmlUrl;
    QString repositoryUrl;
    std::optional<QString> login;
    std::optional<QString> pullRequestUrl;
    friend bool operator==(const Item &, const Item &) = default;
};
struct Run {
    QString status;
    std::optional<QString> conclusion;
    friend bool operator==(const Run &, const Run &) = default;
};
// One row of the list, before its CI look-up.
struct Row {
    qint64 id = 0;
    qint64 number = 0;
    QString title;
    QString author; // "—" without a user
    QString owner;
    QString name;
    QUrl url;
    std::optional<QString> pullRequestUrl;
    CIState ci = CIState::none;
    QString repo() const { return owner + QLatin1Char('/') + name; }
    friend bool operator==(const Row &, const Row &) = default;
};

inline constexpr int maxRows = 8;
// What GitHub answers, with room: ten items of the search, one pull request, a commit's check
// runs (each may carry a body or an output summary of up to 64K characters). Read on the main
// thread, 2 MB of JSON takes about 40 ms.
inline constexpr qint64 maxSearchBytes = 2 * 1000 * 1000;
inline constexpr qint64 maxPullBytes = 1000 * 1000;
inline constexpr qint64 maxCheckRunsBytes = 2 * 1000 * 1000;
// Texts shown on one line each: GitHub's own limits for a title and a login, and an error's
// message to one line of the pane.
inline constexpr qsizetype maxTitleLength = 256;
inline constexpr qsizetype maxLoginLength = 39;
inline constexpr qsizetype maxMessageLength = 200;

std::optional<QList<Item>> readSearch(const QByteArray &body);
std::optional<QString> readHeadSha(const QByteArray &body);
std::optional<QList<Run>> readCheckRuns(const QByteArray &body);
// A failed answer's text: its JSON "message" (one line), else "HTTP " and the status.
QString errorText(int status, const QByteArray &body);

// The first eight items, less those whose repository_url lacks two path segments (owner and
// name, the last two) or whose html_url does not parse; title and author made single lines.
QList<Row> rows(const QList<Item> &items);
std::optional<Row> row(const Item &item);

CIState ciState(const QList<Run> &runs);

// Owner and repository names as GitHub allows them: [A-Za-z0-9._-]+, not "." or "..".
bool isSafeName(const QString &name);
// A commit: 40 or 64 hex digits.
bool isCommit(const QString &sha);
// Whether an address of the answer is on the API's own scheme, host and port (the token goes with it).
bool isOnApi(const QUrl &url, const QUrl &apiRoot);
// The check runs of a commit; nothing when a part is not safe to put in the path.
std::optional<QUrl> checkRunsUrl(const QUrl &apiRoot, const QString &owner, const QString &name, const QString &sha);
}
