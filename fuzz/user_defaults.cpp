// Any bytes in the defaults file: every typed read of every key answers without a crash and
// agrees with the stored value's type; a save keeps every other key as read and sets an
// unreadable file aside byte for byte.
#include "FuzzFiles.h"
#include "FuzzSupport.h"
#include "Log.h"
#include "UserDefaults.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

// Feeds arbitrary bytes to the decoder alone and then, if Fuzz::throughFile accepts them, to a
// UserDefaults opened on a file that holds them. The set-up runs once per process, so every input
// shares the silenced log and the one application object. Each file run reads the keys, sets a
// probe, saves, and compares the folder with what was decoded first.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::setUp();
    Log::setSinkForTesting([](const QString &) {});
    // Kept until the process ends; QCoreApplication holds a reference to argc, so it gets the
    // caller's variable and not a local copy.
    new QCoreApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto values = UserDefaults::decode(bytes);
    if (values)
        FUZZ_CHECK(UserDefaults::decode(QJsonDocument(*values).toJson(QJsonDocument::Compact)) == values);
    if (!Fuzz::throughFile(bytes))
        return 0;

    const QString name = QStringLiteral("defaults.json");
    const QString path = Fuzz::freshFile(name, bytes);
    // Undecodable bytes count as an empty object: the loop checks nothing and the saved file must
    // hold the probe alone.
    const QJsonObject stored = values.value_or(QJsonObject());

    const QString probe = QStringLiteral("fuzz.probe");
    {
        UserDefaults defaults(path);
        for (auto it = stored.begin(); it != stored.end(); ++it) {
            const QString &key = it.key();
            FUZZ_CHECK(defaults.contains(key) && defaults.value(key) == it.value());
            FUZZ_CHECK(defaults.boolValue(key).has_value() == it.value().isBool());
            FUZZ_CHECK(defaults.doubleValue(key).has_value() == it.value().isDouble());
            FUZZ_CHECK(defaults.stringValue(key).has_value() == it.value().isString());
            // Checked one way only: a number such as 1.5 need not have an integer reading.
            if (defaults.intValue(key))
                FUZZ_CHECK(it.value().isDouble());
            if (defaults.stringListValue(key))
                FUZZ_CHECK(it.value().isArray());
            if (const auto data = defaults.dataValue(key))
                FUZZ_CHECK(it.value().isObject() && it.value().toObject().size() == 1);
        }
        defaults.setBool(probe, true);
        FUZZ_CHECK(defaults.synchronize());
        QCoreApplication::removePostedEvents(&defaults);
    }

    QJsonObject expected = stored;
    // Replaces a probe key the input already held, so {"fuzz.probe":3} must come back as true.
    expected.insert(probe, true);
    FUZZ_CHECK(QJsonDocument::fromJson(Fuzz::contents(path)).object() == expected);
    const QStringList aside = Fuzz::others(name);
    if (values) {
        FUZZ_CHECK(aside.isEmpty());
    } else {
        FUZZ_CHECK(aside.size() == 1);
        FUZZ_CHECK(Fuzz::contents(QDir(Fuzz::folder().path()).filePath(aside.first())) == bytes);
    }
    return 0;
}
