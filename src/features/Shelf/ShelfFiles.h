#pragma once

#include <QString>

// The shelf's rules for names and for the files it owns.
namespace ShelfFiles {
// Whether the shelf owns `path`: it names an entry inside `dropsFolder` (any depth), judged
// on absolute paths component by component. A path with "." or ".." components is never
// owned, nor one reached through a symbolic link to elsewhere; a final symbolic link is the
// link itself (deleting it leaves its target alone).
bool isOwned(const QString &path, const QString &dropsFolder);

// Deletes an owned file, folder or link (never what a link points to). False when not owned
// or not removed.
bool deleteOwned(const QString &path, const QString &dropsFolder);

// A path that names nothing yet: "<base>.<ext>" (or "<base>" for an empty ext), then
// "<base> 2.<ext>", "<base> 3.<ext>", …
QString uniquePath(const QString &base, const QString &ext);

// The same path in the form entries are compared by (absolute, cleaned).
QString normalised(const QString &path);
}
