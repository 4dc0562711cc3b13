#pragma once

#include "ClipboardItem.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The rules that turn copied content into a history entry. "Characters" are user-perceived
// characters (grapheme clusters), never bytes or UTF-16 units.
namespace ClipboardClassifier {
inline constexpr int maxTextCharacters = 20000;
inline constexpr qsizetype maxImageBytes = 16000000;
// Text and file lists are read up to this many bytes (a longer text is cut: only its first
// 20,000 characters are kept anyway).
inline constexpr qsizetype maxTextBytes = 16000000;

// The kind of a trimmed text: link, color, code or text.
ClipboardKind classify(const QString &trimmed);
// Several code symbols over lines, or a short single line with three symbols and "(" or "{".
bool looksLikeCode(const QString &trimmed);

// 64-bit FNV-1a, read as a signed two's-complement integer.
qint64 stableHash(QByteArrayView bytes);

// The first `count` grapheme clusters of `text` (all of it when shorter).
QString prefix(const QString &text, int count);
int characterCount(const QString &text);

// A file entry's text: the name of one file, or "N items — a, b, c" naming the first three.
QString fileLabel(const QStringList &paths);
// Last path component, as a file browser names a file or folder ("/a/b/" → "b").
QString lastPathComponent(const QString &path);

// A new entry (no date yet) for copied text: the kind decided on the trimmed text, the text
// cut to maxTextCharacters, the hash of what is kept; nullopt for a blank text. Any thread.
std::optional<ClipboardItem> textItem(const QString &text);
// A new file entry (no date yet) for the paths; nullopt when there are none. Any thread.
std::optional<ClipboardItem> fileItem(const QStringList &paths);

// Local file paths of a text/uri-list (comments and non-file URIs skipped).
QStringList filePathsFromUriList(const QByteArray &uriList);
// Local file paths of x-special/gnome-copied-files ("copy" or "cut", then one URI per line).
QStringList filePathsFromGnomeCopiedFiles(const QByteArray &bytes);
}
