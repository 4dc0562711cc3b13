#include "AudioSwitcherStore.h"

#include "AudioOutput.h"

void AudioSwitcherStore::start()
{
    AudioOutput::warmUp();
}
