#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>
#include <optional>

// The shape of every JSON file the program writes: dates as seconds since
// 2001-01-01 00:00:00 UTC (a double), UUIDs as upper-case text (read in any case), 64-bit
// integers kept exact, absent optionals left out. Decoders return nullopt for a missing value
// or one of another shape, so a caller decides whether that field is required.
namespace JsonCoding {
// 978307200 s after the Unix epoch.
inline constexpr qint64 kReferenceDateMSecs = 978307200000LL;

QJsonValue encode(bool value);
QJsonValue encode(int value);
QJsonValue encode(qint64 value);
// JSON has no NaN or infinity: those become null, which decodes as absent.
QJsonValue encode(double value);
QJsonValue encode(const QString &value);
QJsonValue encode(const QDateTime &date);
QJsonValue encode(const QUuid &uuid);

std::optional<bool> decodeBool(const QJsonValue &value);
// Whole numbers within the 64-bit range only.
std::optional<qint64> decodeInt(const QJsonValue &value);
std::optional<double> decodeDouble(const QJsonValue &value);
std::optional<QString> decodeString(const QJsonValue &value);
std::optional<QDateTime> decodeDate(const QJsonValue &value);
// "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" in any case; braces or other forms are refused.
std::optional<QUuid> decodeUuid(const QJsonValue &value);

QString uuidString(const QUuid &uuid);

// Inserts the value, or removes the key when there is none.
template <typename T>
void insertOptional(QJsonObject &object, const QString &key, const std::optional<T> &value)
{
    if (value)
        object.insert(key, encode(*value));
    else
        object.remove(key);
}

// Compact text of a document, as written to disk.
QByteArray toBytes(const QJsonObject &object);
QByteArray toBytes(const QJsonArray &array);
}
