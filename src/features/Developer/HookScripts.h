#pragma once

#include <QByteArray>
#include <QString>

// The shell side of the approval protocol: the two hook scripts (POSIX sh, run by dash) and the
// commands the agent's settings name. Every path is absolute and single-quoted, so an install
// folder with spaces or quotes still runs.
namespace HookScripts {
struct Limits {
    // The program counts as alive while its heartbeat is at most this old.
    int aliveSeconds = 30;
    // A permission request waits at most this long (wall time) and this many 0.1 s passes,
    // inside the agent's 65 s time-out for the hook.
    int waitSeconds = 60;
    int passes = 600;
};

// 'text' with each ' written as '\'' .
QString shellQuote(const QString &text);
// "sh '<script>'".
QString scriptCommand(const QString &scriptPath);
// The Notification hook: appends "<unix seconds> <payload>\n" to the events file, only while
// the support folder exists; always succeeds.
QString eventsCommand(const QString &supportFolder);
QByteArray preToolUse(const QString &approvalsFolder, const Limits &limits = {});
QByteArray postToolUse(const QString &approvalsFolder);
// The hook's own decision when the program does not answer: the agent asks in its terminal.
inline constexpr char askDecision[] =
    R"({"hookSpecificOutput":{"hookEventName":"PreToolUse","permissionDecision":"ask"}})";
}
