// The JSON field decoders every store uses, over every value of an arbitrary document (and the
// raw text as a string): what decodes encodes back to the same text and decodes to the same
// value again.
#include "FuzzSupport.h"
#include "JsonCoding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstring>

namespace {
void check(const QJsonValue &value)
{
    JsonCoding::decodeBool(value);
    JsonCoding::decodeString(value);
    if (const auto n = JsonCoding::decodeInt(value)) {
        FUZZ_CHECK(JsonCoding::decodeInt(JsonCoding::encode(*n)) == n);
        FUZZ_CHECK(value.toDouble() == double(*n));
    }
    if (const auto d = JsonCoding::decodeDouble(value)) {
        const QJsonValue encoded = JsonCoding::encode(*d);
        if (std::isfinite(*d))
            FUZZ_CHECK(JsonCoding::decodeDouble(encoded) == d);
        else
            FUZZ_CHECK(encoded.isNull());
    }
    if (const auto date = JsonCoding::decodeDate(value)) {
        FUZZ_CHECK(date->isValid());
        FUZZ_CHECK(JsonCoding::decodeDate(JsonCoding::encode(*date)) == date);
    }
    if (const auto uuid = JsonCoding::decodeUuid(value)) {
        const QJsonValue encoded = JsonCoding::encode(*uuid);
        FUZZ_CHECK(encoded.toString() == value.toString().toUpper());
        FUZZ_CHECK(JsonCoding::decodeUuid(encoded) == uuid);
    }
}

void walk(const QJsonValue &value, int depth)
{
    check(value);
    if (depth > 8)
        return;
    if (value.isArray()) {
        for (const QJsonValue &element : value.toArray())
            walk(element, depth + 1);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            check(it.key());
            walk(it.value(), depth + 1);
        }
    }
}
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    check(QString::fromUtf8(bytes));
    // The raw bits as a number reach the decoders with values no JSON text spells (NaN,
    // infinities, denormals).
    if (size >= sizeof(double)) {
        double d;
        std::memcpy(&d, data, sizeof d);
        check(QJsonValue(d));
    }
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (document.isObject())
        walk(document.object(), 0);
    else if (document.isArray())
        walk(document.array(), 0);
    return 0;
}
