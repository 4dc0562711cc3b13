#pragma once

#include "AppFeature.h"
#include "FeatureRegistry.h"

#include <QObject>
#include <QtQml/qqml.h>

// The audio-device store; lists no devices until a device back end is wired in.
class AudioSwitcherStore : public QObject, public AppFeature {
    Q_OBJECT
public:
    explicit AudioSwitcherStore(QObject *parent = nullptr) : QObject(parent) {}
    // Fills the cached device list once, off the main thread.
    void start() override;
};

// The views' AudioSwitcherStore: the engine's installed one (QML would otherwise build its own).
struct AudioSwitcherStoreQml {
    Q_GADGET
    QML_FOREIGN(AudioSwitcherStore)
    QML_NAMED_ELEMENT(AudioSwitcherStore)
    QML_SINGLETON

public:
    static AudioSwitcherStore *create(QQmlEngine *engine, QJSEngine *) { return FeatureRegistry::foreignSingleton<AudioSwitcherStore>(engine); }
};
