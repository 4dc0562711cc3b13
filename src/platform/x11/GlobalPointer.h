#pragma once

#include <QObject>
#include <QPointF>
#include <memory>

// The pointer anywhere on the desktop, not only over our windows: position in Qt's global
// coordinates and the buttons held. An unavailable pointer (no X session) never signals.
class GlobalPointer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool isAvailable() const = 0;
    virtual QPointF position() const = 0;
    virtual Qt::MouseButtons buttons() const = 0;

    // The X11 pointer when the application runs on X11, else one that reports unavailable.
    static std::unique_ptr<GlobalPointer> create();

Q_SIGNALS:
    void moved(QPointF position);
    void pressed(Qt::MouseButton button, QPointF position);
    void released(Qt::MouseButton button, QPointF position);
};

// The pointer where the window system gives no global pointer (Wayland, offscreen).
class UnavailablePointer final : public GlobalPointer {
    Q_OBJECT
public:
    using GlobalPointer::GlobalPointer;
    bool isAvailable() const override { return false; }
    QPointF position() const override { return {}; }
    Qt::MouseButtons buttons() const override { return Qt::NoButton; }
};
