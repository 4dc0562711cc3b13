#pragma once

#include "AppFeature.h"
#include "FeatureRegistry.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The audio-device store; lists no devices until a device back end is wired in.
class AudioSwitcherStore : public QObject, public AppFeature {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit AudioSwitcherStore(QObject *parent = nullptr) : QObject(parent) {}
    static AudioSwitcherStore *create(QQmlEngine *engine, QJSEngine *) { return FeatureRegistry::singleton<AudioSwitcherStore>(engine); }
    // Fills the cached device list once, off the main thread.
    void start() override;
};
