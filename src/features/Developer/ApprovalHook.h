#pragma once

// The coding agent's permission hook. Until the hook installer is wired in, it is never
// installed and no script is written.
namespace ApprovalHook {
bool isInstalled();
// Rewrites the hook scripts; false when they could not be written.
bool writeScript();
}
