#pragma once

// The audio output devices.
namespace AudioOutput {
// Fills the cached device list once, off the main thread; returns at once.
void warmUp();
}
