#pragma once

#include "MemoryRelease.h"

#include <functional>

class DesktopWatcher;
class GlobalPointer;
class PanelWindowSystem;
class QQmlEngine;
class Scheduler;
class WindowList;

// The window system and time as the notch panels use them; tests hand in fakes. The engine's
// FeatureRegistry holds the features the panels and their views use.
struct NotchPlatform {
    GlobalPointer *pointer = nullptr;
    DesktopWatcher *desktop = nullptr;
    WindowList *windows = nullptr;
    PanelWindowSystem *panels = nullptr;
    Scheduler *scheduler = nullptr;
    // One engine for every panel's views.
    QQmlEngine *engine = nullptr;
    // Gives back what the views that went held (tests count the calls).
    std::function<void(QQmlEngine *)> releaseMemory = releaseUnusedMemory;
};
