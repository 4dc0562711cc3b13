#pragma once

#include <QStringList>

// Every removal and rename the main thread makes while watched, caught where it meets the C
// library (unlink, unlinkat, rmdir, remove, rename, renameat, renameat2), whoever makes it: Qt's
// QFile and QDir, std::filesystem or a call of our own, so a new way to change a file on the main
// thread is seen as well. Only the program that links this file is watched.
namespace MainThreadFileChanges {
// From now on, the calling thread's calls are noted; what was noted before is forgotten.
void watch();
// Stops watching; each call noted since watch(): "unlink <path>", "rename <from> <to>", ….
QStringList seen();
}
