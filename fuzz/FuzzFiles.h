#pragma once

// A private folder for the file-reading targets, emptied before every input.
#include <QByteArray>
#include <QDir>
#include <QHash>
#include <QFile>
#include <QTemporaryDir>

namespace Fuzz {
inline QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

// Writes `bytes` as the only file of the folder and returns its path.
inline QString freshFile(const QString &name, const QByteArray &bytes)
{
    QDir dir(folder().path());
    for (const QString &entry : dir.entryList(QDir::Files | QDir::Hidden))
        dir.remove(entry);
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::abort();
    return path;
}

// Whether this input also takes the trip through a real file. Files cost a hundred times the
// decoding, so one input in sixteen does, chosen by content (a saved input replays the same).
inline bool throughFile(const QByteArray &bytes)
{
    return (qHash(bytes, 0) & 15) == 0;
}

inline QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The files of the folder other than `name`.
inline QStringList others(const QString &name)
{
    QStringList list = QDir(folder().path()).entryList(QDir::Files | QDir::Hidden);
    list.removeAll(name);
    return list;
}
}
