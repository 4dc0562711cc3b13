#pragma once

class QQmlEngine;

// Gives back what the open panel's views left behind once they are gone: the script heap's
// garbage, compiled components nothing uses any more, the allocator's free pages and the
// clipboard's transfer buffer. Without it the closed notch keeps the open panel's peak for good.
void releaseUnusedMemory(QQmlEngine *engine);
