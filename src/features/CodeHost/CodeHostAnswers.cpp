/*
 * Reads GitHub's JSON answers into plain structs and applies the rules for showing them and for
 * building follow-up addresses. The readers check types strictly and return nothing on a mismatch,
 * so a caller can tell an unreadable answer from an empty one. Search items then become display
 * rows through rows and row, and check runs are reduced to one state by ciState. Readers check
 * only the types of strings; the name, commit and address checks further down must pass before
 * such a string is used in a request. No state is kept between calls.
 */
#include "CodeHostAnswers.h"

#include "OutsideText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {
// Nothing for malformed JSON and also for valid JSON whose top level is an array, since each
// answer read here is an object.
std::optional<QJsonObject> objectOf(const QByteArray &body)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// Accepts whole numbers only: 12 passes, 12.5 and "12" do not.
std::optional<qint64> integer(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The bound lies just under 2^63 (about 9.22e18), so the cast to qint64 below cannot overflow.
    if (!std::isfinite(number) || number != std::floor(number) || std::abs(number) >= 9.2e18)
        return std::nullopt;
    // Above 2^53 a double can no longer hold each whole number, so the value is asked for its own
    // integer and the cast double is just the fallback.
    return value.toInteger(qint64(number));
}

// An empty string counts as present; a missing key, null or another type gives nothing.
std::optional<QString> text(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// Missing or null gives an empty optional inside; another type fails (the outer nullopt).
std::optional<std::optional<QJsonObject>> optionalObject(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return std::optional<QJsonObject>();
    if (!value.isObject())
        return std::nullopt;
    return std::optional<QJsonObject>(value.toObject());
}

std::optional<CodeHostAnswers::Item> item(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    CodeHostAnswers::Item item;
    const auto id = integer(object.value(QLatin1String("id")));
    const auto number = integer(object.value(QLatin1String("number")));
    const auto title = text(object, "title");
    const auto html = text(object, "html_url");
    const auto repository = text(object, "repository_url");
    const auto user = optionalObject(object, "user");
    const auto pull = optionalObject(object, "pull_request");
    // For user and pull this tests the outer optional alone: a missing or null object passes, one
    // of the wrong type fails.
    if (!id || !number || !title || !html || !repository || !user || !pull)
        return std::nullopt;
    item.id = *id;
    item.number = *number;
    item.title = *title;
    item.htmlUrl = *html;
    item.repositoryUrl = *repository;
    // The inner optional says whether the object was there. Once it is, its login is required, and
    // the same goes for the url of pull_request below.
    if (*user) {
        item.login = text(**user, "login");
        if (!item.login)
            return std::nullopt;
    }
    if (*pull) {
        item.pullRequestUrl = text(**pull, "url");
        if (!item.pullRequestUrl)
            return std::nullopt;
    }
    return item;
}
}

namespace CodeHostAnswers {
// One unreadable item fails the whole answer instead of being left out, while an empty "items"
// array is a valid, empty result.
std::optional<QList<Item>> readSearch(const QByteArray &body)
{
    const auto object = objectOf(body);
    if (!object)
        return std::nullopt;
    const QJsonValue items = object->value(QLatin1String("items"));
    if (!items.isArray())
        return std::nullopt;
    QList<Item> result;
    for (const QJsonValue &value : items.toArray()) {
        auto read = item(value);
        if (!read)
            return std::nullopt;
        result.append(std::move(*read));
    }
    return result;
}

// Only the type is checked here; checkRunsUrl tests that the text has the shape of a commit.
std::optional<QString> readHeadSha(const QByteArray &body)
{
    const auto object = objectOf(body);
    if (!object)
        return std::nullopt;
    const QJsonValue head = object->value(QLatin1String("head"));
    if (!head.isObject())
        return std::nullopt;
    return text(head.toObject(), "sha");
}

std::optional<QList<Run>> readCheckRuns(const QByteArray &body)
{
    const auto object = objectOf(body);
    if (!object)
        return std::nullopt;
    const QJsonValue runs = object->value(QLatin1String("check_runs"));
    if (!runs.isArray())
        return std::nullopt;
    QList<Run> result;
    for (const QJsonValue &value : runs.toArray()) {
        if (!value.isObject())
            return std::nullopt;
        const QJsonObject run = value.toObject();
        const auto status = text(run, "status");
        const QJsonValue conclusion = run.value(QLatin1String("conclusion"));
        // A conclusion may be missing or null, as for a run still in progress, and is kept as an
        // empty optional. Any other non-string fails the answer.
        if (!status || !(conclusion.isUndefined() || conclusion.isNull() || conclusion.isString()))
            return std::nullopt;
        result.append({*status, conclusion.isString() ? std::optional<QString>(conclusion.toString()) : std::nullopt});
    }
    return result;
}

// A 404 whose body is not a JSON object with a string "message" reads "HTTP 404".
QString errorText(int status, const QByteArray &body)
{
    if (const auto object = objectOf(body))
        if (const auto message = text(*object, "message"))
            return OutsideText::line(*message, maxMessageLength);
    return QStringLiteral("HTTP %1").arg(status);
}

std::optional<Row> row(const Item &item)
{
    const QUrl repository(item.repositoryUrl, QUrl::StrictMode);
    const QUrl page(item.htmlUrl, QUrl::StrictMode);
    if (!repository.isValid() || item.repositoryUrl.isEmpty() || !page.isValid() || item.htmlUrl.isEmpty())
        return std::nullopt;
    // Split before decoding, so an escaped "/" stays inside its segment (and fails the name check later).
    QStringList segments;
    for (const QString &segment : repository.path(QUrl::FullyEncoded).split(QLatin1Char('/'), Qt::SkipEmptyParts))
        segments << QUrl::fromPercentEncoding(segment.toUtf8());
    // The owner and name are counted from the end, so a path "/repos/octo/hello" gives "octo" and
    // "hello" whatever stands before them.
    if (segments.size() < 2)
        return std::nullopt;
    Row row;
    row.id = item.id;
    row.number = item.number;
    row.title = OutsideText::line(item.title, maxTitleLength);
    row.author = OutsideText::line(item.login.value_or(QStringLiteral("\u2014")), maxLoginLength);
    row.owner = segments.at(segments.size() - 2);
    row.name = segments.last();
    row.url = page;
    row.pullRequestUrl = item.pullRequestUrl;
    return row;
}

QList<Row> rows(const QList<Item> &items)
{
    QList<Row> result;
    // The cut comes before the conversion: if one of the first eight items makes no row, seven
    // remain and the ninth does not move up.
    for (const Item &item : items.mid(0, maxRows))
        if (auto made = row(item))
            result.append(std::move(*made));
    return result;
}

// The order of the tests decides mixed results: one failed run beside one still in progress gives
// running, and failed shows only once all are completed.
CIState ciState(const QList<Run> &runs)
{
    if (runs.isEmpty())
        return CIState::none;
    for (const Run &run : runs)
        if (run.status != QLatin1String("completed"))
            return CIState::running;
    static const QStringList failing = {QStringLiteral("failure"), QStringLiteral("timed_out"),
                                        QStringLiteral("cancelled"), QStringLiteral("action_required")};
    // Anything not listed counts as passed, including "neutral", "skipped" and a completed run
    // without a conclusion.
    for (const Run &run : runs)
        if (failing.contains(run.conclusion.value_or(QString())))
            return CIState::failed;
    return CIState::passed;
}

// The name becomes one path segment, so "/" and "%" must not get through, nor the dot names that
// would change the path's meaning. Letters outside ASCII fail too.
bool isSafeName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '.'
                        || u == '_' || u == '-';
        if (!ok)
            return false;
    }
    return true;
}

// The two lengths are those of SHA-1 and SHA-256 in hex; abbreviated commits are refused.
bool isCommit(const QString &sha)
{
    if (sha.size() != 40 && sha.size() != 64)
        return false;
    for (const QChar c : sha) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')))
            return false;
    }
    return true;
}

bool isOnApi(const QUrl &url, const QUrl &apiRoot)
{
    return url.isValid() && !url.host().isEmpty() && url.scheme().compare(apiRoot.scheme(), Qt::CaseInsensitive) == 0
           && url.host().compare(apiRoot.host(), Qt::CaseInsensitive) == 0
           && url.port(apiRoot.scheme() == QLatin1String("http") ? 80 : 443)
                  == apiRoot.port(apiRoot.scheme() == QLatin1String("http") ? 80 : 443)
           && url.userInfo().isEmpty();
}

std::optional<QUrl> checkRunsUrl(const QUrl &apiRoot, const QString &owner, const QString &name, const QString &sha)
{
    if (!isSafeName(owner) || !isSafeName(name) || !isCommit(sha))
        return std::nullopt;
    // Starting from the API root keeps its scheme, host and port, so the result needs no isOnApi
    // check of its own; only the path is replaced.
    QUrl url = apiRoot;
    url.setPath(QStringLiteral("/repos/%1/%2/commits/%3/check-runs").arg(owner, name, sha));
    return url;
}
}
