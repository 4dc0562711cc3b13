/*
 * Supplies the two root folders from which AgentFiles derives its paths.
 */
#include "AgentFiles.h"

#include "AppPaths.h"

#include <QDir>

AgentFiles AgentFiles::standard()
{
    return {QDir::homePath(), AppPaths::support()};
}
