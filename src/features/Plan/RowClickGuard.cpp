#include "RowClickGuard.h"

#include "Clock.h"

#include <QGuiApplication>
#include <QStyleHints>

bool RowClickGuard::admits(const QString &id, int place)
{
    // In whole milliseconds, as the interval is given.
    const qint64 now = qRound64(m_clock.monotonic() * 1000);
    // Measured from the click before, refused or not, as a triple click is still one gesture.
    const bool doubled = m_lastClick && now - *m_lastClick < QGuiApplication::styleHints()->mouseDoubleClickInterval();
    m_lastClick = now;
    if (doubled && id != m_id && place == m_place)
        return false;
    m_id = id;
    m_place = place;
    return true;
}
