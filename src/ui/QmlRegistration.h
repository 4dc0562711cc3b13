#pragma once

// The QML modules "Halyn" (every C++ type the views use, declared in its class with QML_ELEMENT
// and friends) and "Halyn.Ui" (the views) are compiled into static libraries. Calling this once
// per process links their registrations in (a static library's unreferenced object files are
// dropped by the linker); addHalynImportPaths lets an engine find the compiled modules and
// gives it the image providers the views use (application icons).
class QQmlEngine;
void registerHalynQmlTypes();
void addHalynImportPaths(QQmlEngine &engine);
