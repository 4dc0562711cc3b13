#pragma once

#include <QString>

// Where the program keeps its files: $XDG_DATA_HOME/Halyn (default ~/.local/share/Halyn) and
// its subfolders. Each path is computed once per process, on first use from any thread, and
// the folder is created then, private to the user (0700): it holds clipboard history, notes
// and agent requests. A folder removed later is not re-created; its users' file operations
// fail and they handle that. Paths carry no trailing slash.
namespace AppPaths {
QString support();
QString clipboardImages();
QString shelfDrops();
QString approvals();
QString screenTime();
QString calendars();
QString reminders();

// Creates `path` (and missing parents) as a folder only the user can enter (0700), or closes
// an existing one that group or others could read. Returns `path`; errors are left to the
// file operations that follow.
QString ensurePrivateFolder(const QString &path);
}
