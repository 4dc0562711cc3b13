#pragma once

// Makes NotchViewModel and LiveActivityCoordinator known to QML under "Halyn" 1.0, so views can
// declare typed properties for them; neither is created from QML.
void registerNotchStateQmlTypes();
