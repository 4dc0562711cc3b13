#pragma once

// Registers the design system's view types (LucideIcon) under the QML URI "Halyn".
void registerDesignQmlTypes();
