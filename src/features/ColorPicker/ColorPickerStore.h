#pragma once

#include "FeatureRegistry.h"

#include <QObject>
#include <QtQml/qqml.h>

// The colour-picker history; empty until the colour picker is wired in.
class ColorPickerStore : public QObject {
    Q_OBJECT
public:
    explicit ColorPickerStore(QObject *parent = nullptr) : QObject(parent) {}
};

// The views' ColorPickerStore: the engine's installed one (QML would otherwise build its own).
struct ColorPickerStoreQml {
    Q_GADGET
    QML_FOREIGN(ColorPickerStore)
    QML_NAMED_ELEMENT(ColorPickerStore)
    QML_SINGLETON

public:
    static ColorPickerStore *create(QQmlEngine *engine, QJSEngine *) { return FeatureRegistry::foreignSingleton<ColorPickerStore>(engine); }
};
