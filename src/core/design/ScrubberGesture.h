#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The press-drag-release of a scrubber bar. Every press and move writes the position under the
// pointer; the release writes it once more and commits it exactly once. Positions are always
// 0...1, never NaN, also for a bar of zero width.
class ScrubberGesture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool dragging READ dragging NOTIFY draggingChanged)
public:
    explicit ScrubberGesture(QObject *parent = nullptr);

    bool dragging() const { return m_dragging; }

    Q_INVOKABLE void press(double x, double width);
    Q_INVOKABLE void move(double x, double width);
    Q_INVOKABLE void release(double x, double width);
    // The drag was taken away (grab lost): it ends without a commit.
    Q_INVOKABLE void cancel();

    // A bound value as drawn: limited to 0...1, NaN as 0.
    Q_INVOKABLE static double position(double value);
    // The position under x on a bar `width` wide.
    Q_INVOKABLE static double fractionAt(double x, double width);

Q_SIGNALS:
    void draggingChanged();
    void valueWritten(double value);
    void committed(double value);

private:
    void setDragging(bool dragging);
    bool m_dragging = false;
};
