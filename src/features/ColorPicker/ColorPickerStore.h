#pragma once

#include "FeatureRegistry.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The colour-picker history; empty until the colour picker is wired in.
class ColorPickerStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit ColorPickerStore(QObject *parent = nullptr) : QObject(parent) {}
    static ColorPickerStore *create(QQmlEngine *engine, QJSEngine *) { return FeatureRegistry::singleton<ColorPickerStore>(engine); }
};
