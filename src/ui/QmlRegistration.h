#pragma once

// Registers every C++ type the views use under the QML module "Halyn" 1.0 and adds the
// compiled view module's import path. Call once per process before loading any view.
class QQmlEngine;
void registerHalynQmlTypes();
void addHalynImportPaths(QQmlEngine &engine);
