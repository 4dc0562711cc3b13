#pragma once

#include "ScreenDescription.h"

#include <QList>
#include <QObject>
#include <optional>

// The system's screens in its order (the first is the primary one), and which one is the main
// screen; tests stand in their own.
class ScreenSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QList<ScreenDescription> screens() const = 0;
    // Index of the screen holding the focused window; nullopt when the system names none.
    virtual std::optional<qsizetype> mainScreen() const = 0;
};

// QGuiApplication's screens. Changes are watched once, by the application's ScreenChangeWatcher.
class QtScreenSource final : public ScreenSource {
    Q_OBJECT
public:
    using ScreenSource::ScreenSource;
    QList<ScreenDescription> screens() const override;
    std::optional<qsizetype> mainScreen() const override;
};
