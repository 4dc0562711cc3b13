/*
 * Builds the parts of a chat-completions request (URL, body, authorization value) and turns the
 * status and body that come back into a reply or a message for the user. Nothing here sends
 * anything or keeps state between calls. The settings store uses requestUrl() too, so its
 * plain-http check judges a URL built by the same rules.
 */
#include "LLMAnswer.h"

#include "OutsideText.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QTextBoundaryFinder>

namespace {
QString trimmedOf(QString text, const QString &characters)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && characters.contains(text.at(start)))
        ++start;
    while (end > start && characters.contains(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// A JSON text of a string, quotes and escapes included.
QByteArray jsonString(const QString &text)
{
    // QJsonDocument takes an array or object at the top, not a bare string, so the text is wrapped
    // in a one-element array and the two brackets are cut off again.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// Counts whole graphemes, so an accent or emoji sequence is not cut in half; a shorter text comes
// back complete.
QString firstGraphemes(const QString &text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    qsizetype end = 0;
    while (seen < count) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        end = next;
        ++seen;
    }
    return text.left(end);
}
}

namespace LLMAnswer {
QString invalidBaseURL()
{
    return QCoreApplication::translate("LLMClient", "Invalid base URL.");
}

QString undecodable()
{
    return QCoreApplication::translate("LLMClient", "The model's answer could not be read.");
}

QString controlCharacterInKey()
{
    return QCoreApplication::translate("LLMClient", "The saved API key contains a control character.");
}

QString requestFailed(int status, const QByteArray &body)
{
    // Stateless makes a sequence cut off at the end of the body count as an error. A body that is
    // not valid UTF-8 is left out, and the message ends after the status.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(body);
    if (utf8.hasError())
        text.clear();
    return QCoreApplication::translate("LLMClient", "Request failed (%1). ").arg(status) + firstGraphemes(text, 120);
}

std::optional<QUrl> requestUrl(const QString &baseSetting)
{
    // Blanks go first, as a trailing one would shield the slashes from the second trim: "host/v1//
    // " becomes "host/v1".
    const QString base = trimmedOf(trimmedOf(baseSetting, QStringLiteral(" \t")), QStringLiteral("/"));
    if (base.isEmpty())
        return std::nullopt;
    QUrl url(base, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return std::nullopt;
    // The path is read and set in encoded form, so an escape such as %2F in the base survives. A
    // query in the base stays behind the new path.
    url.setPath(url.path(QUrl::FullyEncoded) + QStringLiteral("/chat/completions"), QUrl::TolerantMode);
    return url;
}

QByteArray requestBody(const QString &model, const QString &system, const QString &user)
{
    return "{\"model\":" + jsonString(model) + ",\"messages\":[{\"role\":\"system\",\"content\":" + jsonString(system)
           + "},{\"role\":\"user\",\"content\":" + jsonString(user) + "}],\"stream\":false,\"temperature\":0.2}";
}

bool hasControlCharacter(const QString &text)
{
    // The category test also covers U+0080 to U+009F, which the two numeric tests miss.
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control)
            return true;
    return false;
}

Key authorization(const QString &key)
{
    // Trimming first forgives a line break pasted after the key; one inside it is refused, since
    // it could split the header.
    const QString trimmed = key.trimmed();
    if (trimmed.isEmpty())
        return {};
    if (hasControlCharacter(trimmed))
        return {std::nullopt, true};
    return {QByteArray("Bearer ") + trimmed.toUtf8(), false};
}

Outcome read(int status, const QByteArray &body)
{
    // Tested before parsing, so an error page that is not JSON still reports its status.
    if (status < 200 || status > 299)
        return Outcome::failure(requestFailed(status, body));
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return Outcome::failure(undecodable());
    const QJsonValue choices = document.object().value(QLatin1String("choices"));
    if (!choices.isArray())
        return Outcome::failure(undecodable());
    // Every choice must decode, as the whole answer is one record.
    QString first;
    bool haveFirst = false;
    for (const QJsonValue &choice : choices.toArray()) {
        const QJsonValue message = choice.toObject().value(QLatin1String("message"));
        const QJsonObject fields = message.toObject();
        // toObject() gives an empty object for other types, so the lookups above cannot fail and
        // this test decides. A null content in a later choice rejects the answer too.
        if (!choice.isObject() || !message.isObject() || !fields.value(QLatin1String("role")).isString()
            || !fields.value(QLatin1String("content")).isString())
            return Outcome::failure(undecodable());
        if (!haveFirst) {
            first = fields.value(QLatin1String("content")).toString().trimmed();
            haveFirst = true;
        }
    }
    return Outcome::reply(OutsideText::readable(first, maxReplyLength));
}
}
