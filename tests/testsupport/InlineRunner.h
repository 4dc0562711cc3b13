#pragma once

#include "BackgroundRunner.h"

// Runs each job and then its main-thread part inside run(), on the calling thread: for a test,
// a gallery scene or a benchmark that wants the background work done (a keyring read, a scan)
// before it looks.
class InlineRunner final : public BackgroundRunner {
public:
    void run(Job job) override
    {
        if (MainPart then = job())
            then();
    }
};
