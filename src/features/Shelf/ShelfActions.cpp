/*
 * Does the disk work behind the shelf's file actions: converting images, moving and copying files
 * or folders, and preparing a zip run. A free destination name is chosen first, then the output is
 * written, and a failed write or tree copy is removed again before nothing is returned. Image
 * formats are looked up in one table that ties menu label, file extension and Qt writer together.
 * Archives are only described here; the caller runs the program and then calls keepNoMoreOpen() on
 * the result.
 */
#include "ShelfActions.h"

#include "ImageDecoding.h"
#include "MimeTypes.h"
#include "OutsideFile.h"
#include "ShelfFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {
// The read and write bits of an open file: what is made from it is no more open than it (a
// file in the data folder stays private to the user).
QFile::Permissions readWriteOf(int fd)
{
    struct stat st {};
    // With no mode to read, fall back to the strictest useful choice: the owner alone.
    if (::fstat(fd, &st) != 0)
        return QFile::ReadOwner | QFile::WriteOwner;
    QFile::Permissions permissions;
    // Qt's permission flags have other values than the mode bits, so they are translated one by
    // one. Execute bits are not in the table and are thus dropped.
    const std::pair<mode_t, QFile::Permission> bits[] = {
        {S_IRUSR, QFile::ReadOwner},  {S_IWUSR, QFile::WriteOwner}, {S_IRGRP, QFile::ReadGroup},
        {S_IWGRP, QFile::WriteGroup}, {S_IROTH, QFile::ReadOther},  {S_IWOTH, QFile::WriteOther},
    };
    for (const auto &[bit, permission] : bits)
        if (st.st_mode & bit)
            permissions |= permission;
    return permissions;
}

// The three strings are kept apart because they can differ: JPEG is labelled "JPEG", saved as
// "jpg" and written by Qt's "jpeg" writer.
struct FormatInfo {
    ShelfActions::ImageFormat format;
    const char *label;
    const char *extension;
    const char *writer;
};
// The order here is the order of availableFormats(), and the first row is what infoOf() falls back
// to.
constexpr FormatInfo kFormats[] = {
    {ShelfActions::ImageFormat::png, "PNG", "png", "png"},
    {ShelfActions::ImageFormat::jpeg, "JPEG", "jpg", "jpeg"},
    {ShelfActions::ImageFormat::heic, "HEIC", "heic", "heic"},
    {ShelfActions::ImageFormat::tiff, "TIFF", "tiff", "tiff"},
};

const FormatInfo &infoOf(ShelfActions::ImageFormat format)
{
    for (const FormatInfo &info : kFormats)
        if (info.format == format)
            return info;
    return kFormats[0];
}

// A folder copied entry by entry; links are copied as links. False on the first failure.
bool copyTree(const QString &from, const QString &to)
{
    // Links are tested first because isDir() follows them: a link to a folder would otherwise be
    // copied as a whole folder.
    const QFileInfo info(from);
    if (info.isSymLink())
        return QFile::link(info.symLinkTarget(), to);
    if (!info.isDir())
        return QFile::copy(from, to);
    // mkdir fails on an existing folder, so the copy is never merged into one that is already
    // there.
    if (!QDir().mkdir(to))
        return false;
    // Hidden brings in dot files and System brings in broken links; without them the copy would
    // silently lack entries, and a move would then delete the originals.
    const QFileInfoList entries =
        QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries)
        if (!copyTree(entry.filePath(), QDir(to).filePath(entry.fileName())))
            return false;
    return true;
}

void removeTree(const QString &path)
{
    // A link to a folder is removed as a link, so the folder it points to keeps its contents.
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

QString destinationIn(const QString &path, const QString &folder)
{
    // The name is split so that uniquePath() gets stem and extension separately and a number can
    // go between them, as in "report 2.pdf".
    const QString name = QFileInfo(path).fileName();
    const auto [stem, ext] = ShelfActions::splitExtension(name);
    return ShelfFiles::uniquePath(QDir(folder).filePath(stem), ext);
}
}

QList<ShelfActions::ImageFormat> ShelfActions::availableFormats()
{
    // What Qt can write depends on the installed image plugins, so it is asked at run time.
    const QList<QByteArray> writers = QImageWriter::supportedImageFormats();
    QList<ImageFormat> formats;
    for (const FormatInfo &info : kFormats)
        if (writers.contains(info.writer))
            formats.append(info.format);
    return formats;
}

QString ShelfActions::label(ImageFormat format)
{
    return QString::fromLatin1(infoOf(format).label);
}

std::optional<ShelfActions::ImageFormat> ShelfActions::formatFromLabel(const QString &label)
{
    for (const FormatInfo &info : kFormats)
        if (label == QLatin1String(info.label))
            return info.format;
    return std::nullopt;
}

QString ShelfActions::extension(ImageFormat format)
{
    return QString::fromLatin1(infoOf(format).extension);
}

bool ShelfActions::isImage(const QString &path)
{
    // isFile() follows links, so a link to an image counts, while a folder or a broken link does
    // not.
    if (!QFileInfo(path).isFile())
        return false;
    return MimeTypes::ofFile(path).startsWith(u"image/");
}

std::optional<ShelfActions::ImageFormat> ShelfActions::formatOf(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    const QString type = MimeTypes::ofFile(path);
    // With the ancestors included, a type derived from one of those below is recognised as its
    // parent's format.
    const QStringList kinds = QStringList{type} + MimeTypes::ancestorsOf(type);
    const std::pair<const char *, ImageFormat> types[] = {
        {"image/png", ImageFormat::png},   {"image/jpeg", ImageFormat::jpeg}, {"image/heic", ImageFormat::heic},
        {"image/heif", ImageFormat::heic}, {"image/tiff", ImageFormat::tiff},
    };
    for (const auto &[name, format] : types)
        if (kinds.contains(QString::fromLatin1(name)))
            return format;
    return std::nullopt;
}

std::pair<QString, QString> ShelfActions::splitExtension(const QString &path)
{
    // For "/a.b/notes" slash is 4 and dot is 2, so the dot belongs to the folder. For "/a/.rc"
    // they are 2 and 3, a hidden name. Without any slash the index is -1, and the same test still
    // holds.
    const int slash = int(path.lastIndexOf(u'/'));
    const int dot = int(path.lastIndexOf(u'.'));
    // A leading dot names a hidden file, not an extension.
    if (dot <= slash + 1)
        return {path, {}};
    return {path.left(dot), path.mid(dot + 1)};
}

std::optional<QString> ShelfActions::convert(const QString &path, ImageFormat format)
{
    const FormatInfo &info = infoOf(format);
    // The source is opened once: the image and the permissions for the copy are both read from
    // this same open file.
    OutsideFile::Opened opened = OutsideFile::open(path);
    QFile source;
    if (!opened.into(source))
        return std::nullopt;
    QImageReader reader(&source, ImageDecoding::suffixFormat(path));
    ImageDecoding::nameFormat(reader);
    // Applies the orientation stored in the file to the pixels, so a photo taken sideways comes
    // out upright.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull() || !QImageWriter::supportedImageFormats().contains(info.writer))
        return std::nullopt;
    const QString destination = ShelfFiles::uniquePath(splitExtension(path).first, QString::fromLatin1(info.extension));
    QFile file(destination);
    // NewOnly makes the open fail if something has taken the name since uniquePath() chose it. The
    // permissions are given at creation, so the file does not start out more open than its source.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, readWriteOf(source.handle())))
        return std::nullopt;
    QImageWriter writer(&file, info.writer);
    // The flush belongs to the test: buffered data may fail only when it reaches the disk, for
    // example when that is full.
    const bool written = writer.write(image) && file.flush();
    file.close();
    if (!written) {
        QFile::remove(destination);
        return std::nullopt;
    }
    return destination;
}

void ShelfActions::keepNoMoreOpen(const QString &made, const QString &source)
{
    struct stat from {};
    struct stat to {};
    const QByteArray madePath = QFile::encodeName(made);
    if (::stat(QFile::encodeName(source).constData(), &from) != 0 || ::lstat(madePath.constData(), &to) != 0
        || !S_ISREG(to.st_mode))
        return;
    // Keeps only bits that both have: an archive with 0644 from a source with 0600 becomes 0600,
    // and from a folder with 0700 also 0600.
    const mode_t mode = to.st_mode & from.st_mode & 0666;
    if (mode != (to.st_mode & 07777))
        ::chmod(madePath.constData(), mode);
}

std::optional<QString> ShelfActions::move(const QString &path, const QString &folder)
{
    // exists() follows links and is false for a broken one; the second test lets such a link be
    // moved too.
    const QFileInfo source(path);
    if (!(source.exists() || source.isSymLink()) || !QFileInfo(folder).isDir())
        return std::nullopt;
    const QString destination = destinationIn(path, folder);
    // Same file system: one rename, which never replaces anything (destination is free).
    if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(destination).constData()) == 0)
        return destination;
    // Only a rename across file systems can be rescued by copying; any other error ends the move
    // with the source untouched.
    if (errno != EXDEV)
        return std::nullopt;
    if (!copyTree(path, destination)) {
        removeTree(destination);
        return std::nullopt;
    }
    removeTree(path);
    return destination;
}

std::optional<QString> ShelfActions::copy(const QString &path, const QString &folder)
{
    const QFileInfo source(path);
    if (!(source.exists() || source.isSymLink()) || !QFileInfo(folder).isDir())
        return std::nullopt;
    const QString destination = destinationIn(path, folder);
    // The destination was free before, so what is removed after a failure is only this copy's own
    // beginning.
    if (!copyTree(path, destination)) {
        removeTree(destination);
        return std::nullopt;
    }
    return destination;
}

ShelfActions::ZipCall ShelfActions::zipCall(const QString &path)
{
    // The archive path is absolute while the source is given by bare name, because the program
    // runs inside the source's folder.
    const QFileInfo source(ShelfFiles::normalised(path));
    const QString destination =
        ShelfFiles::uniquePath(splitExtension(source.absoluteFilePath()).first, QStringLiteral("zip"));
    // -r folders whole, -y links as links, -q quiet; "--" so a name starting with "-" stays a name.
    return {QStringLiteral("zip"),
            {QStringLiteral("-r"), QStringLiteral("-q"), QStringLiteral("-y"), destination, QStringLiteral("--"),
             source.fileName()},
            source.absolutePath(),
            destination};
}
