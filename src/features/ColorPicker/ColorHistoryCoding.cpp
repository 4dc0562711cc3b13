/*
 * Writes the colour history as JSON and reads it back all or nothing, so a caller does not get
 * part of a list.
 */
#include "ColorHistoryCoding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QByteArray ColorHistoryCoding::encode(const QList<SampledColor> &history)
{
    QJsonArray array;
    for (const SampledColor &c : history)
        array.append(QJsonObject{{"r", c.r}, {"g", c.g}, {"b", c.b}});
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<QList<SampledColor>> ColorHistoryCoding::decode(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<SampledColor> history;
    for (const QJsonValue &value : document.array()) {
        // `toObject` on a non-object gives an empty object, whose members are undefined, so the
        // lookups are harmless and the check below rejects the element. An empty array decodes to
        // an empty list, not to nullopt.
        const QJsonObject object = value.toObject();
        const QJsonValue r = object.value("r"), g = object.value("g"), b = object.value("b");
        if (!value.isObject() || !r.isDouble() || !g.isDouble() || !b.isDouble())
            return std::nullopt;
        history.append({r.toDouble(), g.toDouble(), b.toDouble()});
    }
    return history;
}
