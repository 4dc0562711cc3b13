// The agent's settings file under the hook installer: a file it cannot extend (not an object,
// or "hooks" or an event's entries of another shape) is left byte for byte as it was; one it
// installs into reads back as installed, and an uninstall afterwards removes exactly our hooks
// and keeps every other top-level key.
#include "AgentFiles.h"
#include "ApprovalHook.h"
#include "FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {
QTemporaryDir *folder = nullptr;

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::setUp();
    folder = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // The hook's marker names the support folder "Halyn", as the program's is.
    const AgentFiles files{folder->filePath(QStringLiteral("home")), folder->filePath(QStringLiteral("Halyn"))};
    QDir().mkpath(files.agentFolder());
    QFile::remove(files.settingsBackup());
    {
        QFile f(files.settingsFile());
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    const bool installed = ApprovalHook::install(files);
    if (!installed) {
        FUZZ_CHECK(readAll(files.settingsFile()) == bytes);
        return 0;
    }
    FUZZ_CHECK(ApprovalHook::isInstalled(files));
    const QJsonObject before = QJsonDocument::fromJson(bytes).object();
    FUZZ_CHECK(ApprovalHook::uninstall(files));
    FUZZ_CHECK(!ApprovalHook::isInstalled(files));
    const QJsonObject after = QJsonDocument::fromJson(readAll(files.settingsFile())).object();
    for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
        if (it.key() != QLatin1String("hooks"))
            FUZZ_CHECK(after.value(it.key()) == it.value());
    }
    return 0;
}
