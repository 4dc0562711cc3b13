/*
 * Converts between C++ values and QJsonValue, and turns finished objects and arrays into compact
 * bytes. Each decoder checks the JSON type before it reads, so the string "1" is never taken for a
 * number. Dates travel as plain doubles: encoder and decoder share kReferenceDateMSecs and the
 * factor 1000, and must change together.
 */
#include "JsonCoding.h"

#include <QCborValue>
#include <QJsonArray>
#include <QRegularExpression>
#include <cmath>

QJsonValue JsonCoding::encode(bool value)
{
    return value;
}
QJsonValue JsonCoding::encode(int value)
{
    return qint64(value);
}
QJsonValue JsonCoding::encode(qint64 value)
{
    return value;
}
QJsonValue JsonCoding::encode(double value)
{
    return std::isfinite(value) ? QJsonValue(value) : QJsonValue(QJsonValue::Null);
}
QJsonValue JsonCoding::encode(const QString &value)
{
    return value;
}

QJsonValue JsonCoding::encode(const QDateTime &date)
{
    // The subtraction is done in whole milliseconds, before the double comes in: 978307201500 ms
    // leaves 1500, stored as 1.5. Dates before the reference come out negative.
    return double(date.toMSecsSinceEpoch() - kReferenceDateMSecs) / 1000.0;
}

QJsonValue JsonCoding::encode(const QUuid &uuid)
{
    return uuidString(uuid);
}

QString JsonCoding::uuidString(const QUuid &uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<bool> JsonCoding::decodeBool(const QJsonValue &value)
{
    if (!value.isBool())
        return std::nullopt;
    return value.toBool();
}

std::optional<qint64> JsonCoding::decodeInt(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // QJsonValue keeps parsed integers as qint64; only the CBOR view tells them from doubles.
    const QCborValue cbor = QCborValue::fromJsonValue(value);
    if (cbor.isInteger())
        return cbor.toInteger();
    const double d = value.toDouble();
    // The upper bound is exclusive: 2^63 is exact as a double but one too large for qint64. 3.0
    // reads as 3, 3.5 is refused.
    if (std::isfinite(d) && d == std::trunc(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
        return qint64(d);
    return std::nullopt;
}

std::optional<double> JsonCoding::decodeDouble(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

std::optional<QString> JsonCoding::decodeString(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<QDateTime> JsonCoding::decodeDate(const QJsonValue &value)
{
    const auto seconds = decodeDouble(value);
    // About ±126,000 years: below 2^42 s a double still tells milliseconds apart, so what is
    // read is written back the same.
    if (!seconds || !std::isfinite(*seconds) || std::fabs(*seconds) >= 4.0e12)
        return std::nullopt;
    // Rounds, since a fraction such as 0.001 has no exact double. The limit above keeps the
    // product below 4.0e15, so neither the rounding nor the sum can overflow.
    const qint64 ms = kReferenceDateMSecs + qint64(std::llround(*seconds * 1000.0));
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QUuid> JsonCoding::decodeUuid(const QJsonValue &value)
{
    // \z, not $: a $ also matches before a final line feed.
    static const QRegularExpression shape(
        QStringLiteral("\\A[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\z"));
    // fromString() answers unreadable text with a null QUuid, so the shape is checked first and
    // failure stays a nullopt.
    if (!value.isString() || !shape.match(value.toString()).hasMatch())
        return std::nullopt;
    return QUuid::fromString(value.toString());
}

QByteArray JsonCoding::toBytes(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray JsonCoding::toBytes(const QJsonArray &array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}
