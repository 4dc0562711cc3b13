#pragma once

class QProcess;

// A program we start receives only its standard streams: whatever else is open here (a sound
// server's shared memory, a socket, a store file a library opened without close-on-exec) closes
// as it starts. Every child goes through it: QProcess children by limit(), GLib's spawns by
// markAboveStandardCloseOnExec() as their child setup.
namespace ChildDescriptors {
// In the child, between fork and exec (async-signal-safe): every descriptor above 2 closes at
// exec. Marked rather than closed, so a launcher's own pipe still reports a failed exec.
void markAboveStandardCloseOnExec() noexcept;
// Makes markAboveStandardCloseOnExec() `process`'s child modifier.
void limit(QProcess &process);
}
