#pragma once

#include <QObject>
#include <memory>

// Tells when what the desktop shows may have changed: another workspace became active, another
// window became active, or the stacking of windows changed. Where the window system offers no
// such notice it never signals.
class DesktopWatcher : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool isAvailable() const = 0;

    static std::unique_ptr<DesktopWatcher> create();

Q_SIGNALS:
    void workspaceChanged();
};

class UnavailableDesktopWatcher final : public DesktopWatcher {
    Q_OBJECT
public:
    using DesktopWatcher::DesktopWatcher;
    bool isAvailable() const override { return false; }
};
