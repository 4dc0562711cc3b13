// Any bytes in a store's file: what decodes writes back as the same document; a readable
// document survives a save unchanged; an unreadable file is set aside byte for byte before the
// first save, never overwritten.
#include "AtomicFile.h"
#include "FuzzFiles.h"
#include "FuzzSupport.h"
#include "Log.h"

#include <QJsonDocument>
#include <QJsonObject>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::setUp();
    Log::setSinkForTesting([](const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto decoded = JsonStoreFile::decodeJson(bytes);
    if (decoded) {
        // Qt drops a U+FEFF that begins a string when it writes, so a document is compared by
        // what it writes: that reads back and writes again as the same bytes.
        const QByteArray written = decoded->toJson(QJsonDocument::Compact);
        const auto reread = JsonStoreFile::decodeJson(written);
        FUZZ_CHECK(reread && reread->toJson(QJsonDocument::Compact) == written);
    }
    if (!Fuzz::throughFile(bytes))
        return 0;

    const QString name = QStringLiteral("store.json");
    const QString path = Fuzz::freshFile(name, bytes);

    JsonStoreFile file(path);
    FUZZ_CHECK(file.loadBytes() == bytes);
    const auto document = file.loadJson();
    FUZZ_CHECK(document.has_value() != file.isUnreadable());
    FUZZ_CHECK(document == decoded);
    // A store whose own decoding fails marks the file, as an object-only store does here.
    const bool readable = document && document->isObject();
    if (!readable)
        file.markUnreadable();

    const QJsonDocument replacement = readable ? *document : QJsonDocument(QJsonObject());
    FUZZ_CHECK(file.saveJson(replacement));
    FUZZ_CHECK(QJsonDocument::fromJson(Fuzz::contents(path)).toJson(QJsonDocument::Compact)
               == replacement.toJson(QJsonDocument::Compact));
    const QStringList aside = Fuzz::others(name);
    if (!readable) {
        FUZZ_CHECK(aside.size() == 1 && aside.first().startsWith(name + QStringLiteral(".unreadable-")));
        FUZZ_CHECK(Fuzz::contents(QDir(Fuzz::folder().path()).filePath(aside.first())) == bytes);
    } else {
        FUZZ_CHECK(aside.isEmpty());
    }
    return 0;
}
