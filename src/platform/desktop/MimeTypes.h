#pragma once

#include <QString>
#include <QStringList>

// File types from the shared MIME database, through Qt's QMimeDatabase and only through here.
// Qt opens the MIME data of every XDG data folder (the user's ~/.local/share/mime too) with a
// plain open() while holding one process-wide lock: a FIFO there would stop the caller and every
// later one for good, main thread included. So before each look-up every file Qt would open is
// opened here first without blocking (OutsideFile); a FIFO, device or file over `fileCap` makes
// the look-up answer as if no type were known, and Qt is not asked. A file asked about is read
// here too (its first bytes), never by Qt. Any thread.
namespace MimeTypes {
constexpr qint64 fileCap = 16 << 20;

// The first file under `dataDirs` ("<dir>/mime/…") that Qt may open and that is no regular file
// or is over the cap: mime.cache, types and the packages of each, and every file of a MIME folder
// the user can write (a type's own file, image/png.xml); empty when there is none.
QString obstacle(const QStringList &dataDirs);

// The type of the file at `path` by its name and first bytes (a missing file by its name):
// "inode/directory" for a folder, "application/octet-stream" for a FIFO or device, when nothing
// is known or when the MIME data is in the way.
QString ofFile(const QString &path);
// Every type `name` descends from (text/x-csrc: text/plain, application/octet-stream); none
// when it is unknown or the MIME data is in the way.
QStringList ancestorsOf(const QString &name);
// The usual file name extension of the type ("png" for image/png), empty when unknown.
QString preferredSuffix(const QString &name);
// The theme icon names of the type: its own first, then the generic one.
QStringList iconNames(const QString &name);
}
