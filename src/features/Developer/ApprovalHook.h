#pragma once

#include "AgentFiles.h"
#include "HookScripts.h"

#include <QString>

// The agent's PreToolUse and PostToolUse hooks that hand permission prompts and questions to
// the program. Install and uninstall refuse (false, nothing written) when the settings file is
// not a JSON object or its "hooks" or an event's entries have another shape.
namespace ApprovalHook {
inline const QString preMarker = QStringLiteral("Halyn/approvals/pretooluse.sh");
inline const QString postMarker = QStringLiteral("Halyn/approvals/posttooluse.sh");
inline const QString matcher =
    QStringLiteral("Bash|Edit|Write|MultiEdit|NotebookEdit|WebFetch|WebSearch|AskUserQuestion");

// Reads the settings, changing no file; `madeFileGone` tells whether the mark that we made them
// outlived the file (ApprovalHook::forgetGoneSettings drops it).
bool isInstalled(const AgentFiles &files, bool *madeFileGone = nullptr);
// Drops the mark that we made the settings file once that file has gone, so a file found there
// later is the user's. Blocking: off the main thread, in order with the file's writes.
bool forgetGoneSettings(const AgentFiles &files, QString *error = nullptr);
// Writes both scripts (0755) into the approvals folder; false unless both were written.
bool writeScript(const AgentFiles &files, const HookScripts::Limits &limits = {});
// Writes the scripts, then puts our two entries (fresh) at the end of their events' lists.
bool install(const AgentFiles &files);
// Removes our two entries; emptied keys go. A file without our hooks is left untouched; one
// that holds again just what it held before we first wrote it is put back as it was (or, made
// by us, removed: AgentSettingsFile::restoreOrSave).
bool uninstall(const AgentFiles &files);
}

// The agent's Notification hook that appends to the events file the monitor reads.
namespace AgentAlertsSetup {
inline const QString marker = QStringLiteral("Halyn/claude-events.jsonl");
bool isInstalled(const AgentFiles &files);
// Adds the Notification entry unless it is there.
bool install(const AgentFiles &files);
// Removes it, as ApprovalHook::uninstall does ours.
bool uninstall(const AgentFiles &files);
}
