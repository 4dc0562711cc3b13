#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class AppDelegate;

// The stores the kill -9 test (ctest CrashSafety) checks. Each makes numbered changes on
// command and tells which numbered change the state it loaded at launch holds, so the test can
// kill halyn in the middle of a burst of changes and see, after a restart, that the file is the
// old document or one of the new ones, whole, and loads. A store that owns a file adds one
// entry in CrashSafetyStores.cpp; the test picks it up by itself.
struct CrashSafetyStore {
    QString name;
    // The file the store owns.
    QString file;
    // Makes change number `step` (1, 2, …) on the running store; each change should rewrite
    // a good part of the file, so that a kill lands in the middle of a write.
    std::function<void(int step)> change;
    // The change the loaded state holds: 0 before any, nullopt when the state is not one the
    // store's changes ever made (a torn or mixed document).
    std::function<std::optional<int>()> loadedStep;
};

std::vector<CrashSafetyStore> crashSafetyStores(AppDelegate &delegate);
