#include "AtomicFile.h"

#include "Clock.h"
#include "Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr QFile::Permissions kPrivateFile = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions kPrivateFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

bool ensureFolder(const QString &folder)
{
    if (QFileInfo(folder).isDir())
        return true;
    QDir dir;
    const QString parent = QFileInfo(folder).absolutePath();
    if (parent != folder && !QFileInfo(parent).isDir() && !ensureFolder(parent))
        return false;
    return dir.mkdir(folder, kPrivateFolder) || QFileInfo(folder).isDir();
}
}

bool AtomicFile::write(const QString &path, const QByteArray &bytes, QString *error)
{
    const QFileInfo info(path);
    if (!ensureFolder(info.absolutePath())) {
        if (error)
            *error = QStringLiteral("cannot create folder %1").arg(info.absolutePath());
        return false;
    }
    const bool existed = info.exists();
    QSaveFile file(path);
    // QSaveFile copies an existing file's mode to its temporary file; a new file would get
    // 0666 minus the umask, which is too open for what the program keeps.
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (!existed)
        file.setPermissions(kPrivateFile);
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool AtomicFile::writeNew(const QString &path, QByteArrayView bytes, QString *error)
{
    const QFileInfo info(path);
    const auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!ensureFolder(info.absolutePath()))
        return fail(QStringLiteral("cannot create folder %1").arg(info.absolutePath()));
    if (info.exists())
        return fail(QStringLiteral("%1 exists").arg(path));
    const QString partial = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".partial");
    QFile file(partial);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kPrivateFile))
        return fail(file.errorString());
    const bool written = file.write(bytes.data(), bytes.size()) == bytes.size() && file.flush();
    file.close();
    // rename(2) would replace a file that appeared meanwhile; link(2) never replaces.
    if (!written || ::link(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) != 0) {
        const QString why = written ? QString::fromLocal8Bit(strerror(errno)) : file.errorString();
        QFile::remove(partial);
        return fail(why);
    }
    QFile::remove(partial);
    return true;
}

bool AtomicFile::syncToDisk(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fdatasync(fd) == 0;
    ::close(fd);
    return synced;
}

JsonStoreFile::JsonStoreFile(QString path) : JsonStoreFile(std::move(path), Clock::system()) {}

JsonStoreFile::JsonStoreFile(QString path, const Clock &clock) : m_path(std::move(path)), m_clock(&clock) {}

std::optional<QByteArray> JsonStoreFile::loadBytes()
{
    QFile file(m_path);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) {
        m_unreadable = true;
        return std::nullopt;
    }
    return file.readAll();
}

std::optional<QJsonDocument> JsonStoreFile::loadJson()
{
    const auto bytes = loadBytes();
    if (!bytes)
        return std::nullopt;
    auto document = decodeJson(*bytes);
    if (!document)
        m_unreadable = true;
    return document;
}

std::optional<QJsonDocument> JsonStoreFile::decodeJson(const QByteArray &bytes)
{
    QJsonParseError parseError;
    QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return std::nullopt;
    return document;
}

bool JsonStoreFile::save(const QByteArray &bytes, QString *error)
{
    if (m_unreadable && QFileInfo::exists(m_path)) {
        const QString aside = setAside(m_path, m_clock->now());
        if (aside.isEmpty()) {
            // Never overwrite what could not be read.
            if (error)
                *error = QStringLiteral("cannot set aside unreadable file %1").arg(m_path);
            return false;
        }
        Log::write(QStringLiteral("unreadable file set aside as %1").arg(aside));
    }
    m_unreadable = false;
    return AtomicFile::write(m_path, bytes, error);
}

bool JsonStoreFile::saveJson(const QJsonDocument &document, QString *error)
{
    return save(document.toJson(QJsonDocument::Compact), error);
}

QString JsonStoreFile::setAside(const QString &path, const QDateTime &now)
{
    const QString base = path + QStringLiteral(".unreadable-")
                         + now.toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = base;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = base + QLatin1Char('-') + QString::number(n);
    return QFile::rename(path, target) ? target : QString();
}
