#pragma once

#include "FeatureRegistry.h"

#include <QQmlEngine>
#include <QQmlParserStatus>

// The one way a view-state object that QML creates gets the feature models it needs: from the
// registry of the engine creating it, as QML begins it, so its first bindings already see them.
// QML never hands one in (`QmlWiring.NoFeatureModelAssignedInViews` keeps it so).
//
//     class LauncherState : public QObject, public TakesFeatures<LauncherState> {
//         Q_OBJECT
//         QML_ELEMENT
//         Q_INTERFACES(QQmlParserStatus)
//     public:
//         void takeFeatures(FeatureRegistry &features) { setLauncher(features.get<AppLauncher>()); }
//
// A model never installed is null and the object does without it. C++ tests hand the models
// in through the class's setters, or install them and call takeFeatures(). A class that needs
// componentComplete() overrides it.
template <typename Self>
class TakesFeatures : public QQmlParserStatus {
public:
    void classBegin() override
    {
        Self *self = static_cast<Self *>(this);
        if (QQmlEngine *engine = qmlEngine(self))
            self->takeFeatures(FeatureRegistry::of(engine));
    }
    void componentComplete() override {}
};
