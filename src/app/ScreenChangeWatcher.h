#pragma once

#include <QObject>

class QGuiApplication;
class QScreen;

// One signal for every change of the screen set: a screen added or removed, the primary
// screen changed, or a screen's geometry changed. Built without an application it only
// forwards what a test emits.
class ScreenChangeWatcher : public QObject {
    Q_OBJECT
public:
    explicit ScreenChangeWatcher(QGuiApplication *app = nullptr, QObject *parent = nullptr);

Q_SIGNALS:
    void screensChanged();

private:
    void watch(QScreen *screen);
};
