/*
 * Turns pointer positions on a bar into fractions and reports them through signals. The value
 * itself is not stored here; only the dragging flag is, and it decides whether a release counts.
 */
#include "ScrubberGesture.h"

#include <algorithm>

ScrubberGesture::ScrubberGesture(QObject *parent) : QObject(parent) {}

double ScrubberGesture::position(double value)
{
    // Written as a negation so that NaN, which fails every comparison, also gives 0.
    if (!(value > 0))
        return 0;
    return std::min(value, 1.0);
}

double ScrubberGesture::fractionAt(double x, double width)
{
    // On a zero-width bar x / 0 is ±inf or NaN; position() turns those into 1 or 0.
    return position(x / width);
}

void ScrubberGesture::press(double x, double width)
{
    move(x, width);
}

void ScrubberGesture::move(double x, double width)
{
    setDragging(true);
    Q_EMIT valueWritten(fractionAt(x, width));
}

void ScrubberGesture::release(double x, double width)
{
    // After cancel() a late release writes and commits nothing.
    if (!m_dragging)
        return;
    const double p = fractionAt(x, width);
    Q_EMIT valueWritten(p);
    Q_EMIT committed(p);
    setDragging(false);
}

void ScrubberGesture::cancel()
{
    setDragging(false);
}

void ScrubberGesture::setDragging(bool dragging)
{
    if (m_dragging == dragging)
        return;
    m_dragging = dragging;
    Q_EMIT draggingChanged();
}
