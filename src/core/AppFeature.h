#pragma once

// The lifecycle every running feature follows; the application delegate holds features as a
// list of these and calls them in registration order. Every call may come more than once.
class AppFeature {
public:
    virtual ~AppFeature() = default;

    // At launch: begin watching and polling. Idempotent.
    virtual void start() {}
    // Screens or the system went to sleep: stop polls and timers, keep state.
    virtual void sleep() {}
    // Back from sleep: resume what start() began. Idempotent.
    virtual void wake() {}
    // At quit: stop, and write what was loaded and changed. A store that never finished
    // loading writes nothing, so a quit can never replace a file the program has not read.
    virtual void flush() {}
};
