#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The file operations the shelf offers on a shelved file. Each runs to the end on the calling
// thread (callers run them on the thread pool), keeps no state, never replaces an existing
// file ("name 2.ext", "name 3.ext", …) and reports failure as nothing, leaving no partial
// output behind.
namespace ShelfActions {
enum class ImageFormat { png, jpeg, heic, tiff };

// In menu order; HEIC only where an image writer for it is installed.
QList<ImageFormat> availableFormats();
// "PNG", "JPEG", "HEIC", "TIFF": the menu's labels, matched exactly.
QString label(ImageFormat format);
std::optional<ImageFormat> formatFromLabel(const QString &label);
// "png", "jpg", "heic", "tiff".
QString extension(ImageFormat format);

// Whether the file's type (by content and name) is an image; false when there is no file.
bool isImage(const QString &path);
// The convertible format the file already is (by content and name), if any.
std::optional<ImageFormat> formatOf(const QString &path);

// The path without its last extension, and that extension (empty for none):
// "a.b.c" → ("a.b", "c"); "archive.tar.gz" → ("archive.tar", "gz"); "notes" → ("notes", "").
std::pair<QString, QString> splitExtension(const QString &path);

// A converted copy next to the source (the first image of a multi-image file), no more open
// than the source.
std::optional<QString> convert(const QString &path, ImageFormat format);
// Takes from the regular file `made` (an archive) the read and write bits `source` (a file or a
// folder) lacks, and every execute bit: in the data folder what the shelf makes stays private.
void keepNoMoreOpen(const QString &made, const QString &source);
// Into `folder` under the source's name; a move across file systems copies, and deletes the
// source only after a complete copy.
std::optional<QString> move(const QString &path, const QString &folder);
std::optional<QString> copy(const QString &path, const QString &folder);

// How to zip a file or folder next to itself: run `program` with `arguments` in
// `workingFolder` (the source's folder, so the archive keeps the source's own name as its top
// entry) to write `destination` ("report.pdf" → "report.zip", "archive.tar.gz" →
// "archive.tar.zip"). Links are stored as links.
struct ZipCall {
    QString program;
    QStringList arguments;
    QString workingFolder;
    QString destination;
};
ZipCall zipCall(const QString &path);
}
