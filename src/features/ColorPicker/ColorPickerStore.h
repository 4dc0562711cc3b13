#pragma once

#include <QObject>

class QJSEngine;
class QQmlEngine;

// The process-wide colour-picker history; empty until the colour picker is wired in.
class ColorPickerStore : public QObject {
    Q_OBJECT
public:
    static ColorPickerStore &shared();
    static ColorPickerStore *create(QQmlEngine *, QJSEngine *);

private:
    ColorPickerStore() = default;
};
