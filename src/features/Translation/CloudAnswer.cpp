/*
 * Reads the web translator's JSON answer into one joined text, or says why there is none.
 */
#include "CloudAnswer.h"

#include "OutsideText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

CloudAnswer::Parsed CloudAnswer::parse(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return {Parsed::Kind::NotJson, {}, error.errorString()};
    const QJsonArray top = document.array();
    // The default result is a Failure: valid JSON of the wrong shape.
    if (!document.isArray() || top.isEmpty() || !top.first().isArray())
        return {};
    QString joined;
    // Segments of another shape are skipped, not fatal: [[["Hola"],[null],["!"]]] gives "Hola!".
    for (const QJsonValue &segment : top.first().toArray()) {
        const QJsonArray parts = segment.toArray();
        if (segment.isArray() && !parts.isEmpty() && parts.first().isString())
            joined += parts.first().toString();
    }
    if (joined.isEmpty())
        return {};
    return {Parsed::Kind::Text, OutsideText::readable(joined, maxTextLength), {}};
}
