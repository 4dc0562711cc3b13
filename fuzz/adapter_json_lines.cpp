// Player texts and numbers as the media adapter writes them into a line: any text (D-Bus texts
// are valid UTF-8) comes back unchanged through a JSON parser, every line is one line, and a
// number comes back exactly or, when not finite, as null.
#include "AdapterProtocol.h"
#include "FuzzSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <cmath>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    double number = 0;
    if (size >= sizeof number)
        std::memcpy(&number, data, sizeof number);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8(QByteArrayView(text.data(), qsizetype(text.size())));
    const bool validUtf8 = !utf8.hasError();

    AdapterProtocol::Payload payload{{"n", AdapterProtocol::JsonValue::of(number)}};
    if (validUtf8)
        payload.emplace(text, AdapterProtocol::JsonValue::of(text));
    const std::string out = AdapterProtocol::line(payload, true);
    FUZZ_CHECK(out.find('\n') == out.size() - 1);

    QJsonParseError error{};
    const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(out), &error).object();
    FUZZ_CHECK(error.error == QJsonParseError::NoError);
    FUZZ_CHECK(object.value("type") == QLatin1String("data") && object.value("diff") == true);
    const QJsonObject parsed = object.value("payload").toObject();
    if (validUtf8 && text != "n")
        FUZZ_CHECK(parsed.value(decoded).toString() == decoded);
    if (std::isfinite(number))
        FUZZ_CHECK(parsed.value("n").toDouble() == number);
    else
        FUZZ_CHECK(parsed.value("n").isNull());
    return 0;
}
