#pragma once

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

#include <optional>

// Where the pointer is over one notch panel, in the panel root's coordinates (pixels, origin
// top-left, y down), or nothing when the pointer is not over the panel or the panel is closed.
// The panel is non-activating, so hover is never taken from per-item hover events: each
// hover-sensitive view compares these positions with its own frame (see HoverTracker).
// The notch controller is the only writer. Main thread only.
class HoverBus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasLocation READ hasLocation NOTIFY locationChanged)
    Q_PROPERTY(QPointF location READ locationOrOrigin NOTIFY locationChanged)
public:
    explicit HoverBus(QObject *parent = nullptr);

    std::optional<QPointF> location() const { return m_location; }
    bool hasLocation() const { return m_location.has_value(); }
    QPointF locationOrOrigin() const { return m_location.value_or(QPointF()); }

    // Every value is published, repeated ones too; subscribers keep their own answer.
    void send(std::optional<QPointF> location);
    Q_INVOKABLE void sendPoint(const QPointF &point) { send(point); }
    Q_INVOKABLE void clear() { send(std::nullopt); }

Q_SIGNALS:
    void locationChanged();

private:
    std::optional<QPointF> m_location;
};

// One hover-sensitive view's answer. Reports transitions only: a value inside the frame after
// being outside gives true, a value outside (or none) after being inside gives false, and the
// view's disappearance while inside gives false once. A frame change alone never re-tests.
class HoverTracker {
public:
    bool inside() const { return m_inside; }

    // Tests one bus value against the view's frame; returns the new answer on a transition.
    std::optional<bool> test(std::optional<QPointF> location, const QRectF &frame);
    // The view left the screen; returns false when it was inside.
    std::optional<bool> disappear();

    // Half-open containment: the minimum edges are inside, the maximum edges outside, and an
    // empty rectangle contains nothing.
    static bool contains(const QRectF &frame, const QPointF &p);

private:
    bool m_inside = false;
};
