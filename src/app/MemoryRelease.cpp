/*
 * Frees the engine's objects first, so malloc_trim can return the pages they emptied; a null
 * engine skips that step.
 */
#include "MemoryRelease.h"

#include "TransferBuffer.h"

#include <QQmlEngine>
#include <malloc.h>

void releaseUnusedMemory(QQmlEngine *engine)
{
    if (engine) {
        engine->collectGarbage();
        engine->trimComponentCache();
    }
    malloc_trim(0);
    TransferBuffer::releaseIdle();
}
