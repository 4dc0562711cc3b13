#pragma once

// Makes SettingsStore known to QML (uncreatable: the application hands its one store to the
// views), so a view can declare `required property SettingsStore settings`.
void registerSupportQmlTypes();
