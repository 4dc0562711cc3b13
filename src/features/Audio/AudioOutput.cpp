#include "AudioOutput.h"

// No device back end is wired in yet, so there is nothing to cache.
void AudioOutput::warmUp() {}
