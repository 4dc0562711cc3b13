#include "ApprovalHook.h"

bool ApprovalHook::isInstalled()
{
    return false;
}

bool ApprovalHook::writeScript()
{
    return false;
}
