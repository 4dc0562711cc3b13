#pragma once

// The feature models views reach by type, as QML singletons of the engine's FeatureRegistry.
void registerFeatureQmlTypes();
