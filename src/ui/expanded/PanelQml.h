#pragma once

// Registers the open panel's view state (ExpandedPanel) under the QML URI "Halyn".
void registerPanelQmlTypes();
