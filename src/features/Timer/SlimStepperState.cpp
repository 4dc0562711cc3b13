#include "SlimStepperState.h"

#include <algorithm>
#include <utility>

QString SlimStepperState::padded(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

int SlimStepperState::clamp(int value) const
{
    return std::clamp(value, m_lower, std::max(m_lower, m_upper));
}

void SlimStepperState::setLower(int lower)
{
    if (lower == m_lower)
        return;
    m_lower = lower;
    Q_EMIT rangeChanged();
}

void SlimStepperState::setUpper(int upper)
{
    if (upper == m_upper)
        return;
    m_upper = upper;
    Q_EMIT rangeChanged();
}

void SlimStepperState::setValue(int value)
{
    if (value == m_value)
        return;
    m_value = value;
    Q_EMIT valueChanged();
    if (!m_focused)
        showText(padded(value));
}

void SlimStepperState::assign(int value)
{
    if (value == m_value)
        return;
    m_value = value;
    Q_EMIT valueChanged();
    Q_EMIT edited(value);
    if (!m_focused)
        showText(padded(value));
}

void SlimStepperState::showText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT textChanged();
}

namespace {
// What an edit of `before` into `after` put in: what lies between their common start and end.
// A typed key lands where the cursor stood, which after a click may be anywhere.
QString insertedBy(const QString &before, const QString &after)
{
    const QList<uint> was = before.toUcs4();
    const QList<uint> now = after.toUcs4();
    qsizetype start = 0;
    while (start < was.size() && start < now.size() && was[start] == now[start])
        ++start;
    qsizetype end = 0;
    while (end < was.size() - start && end < now.size() - start
           && was[was.size() - 1 - end] == now[now.size() - 1 - end])
        ++end;
    QList<char32_t> put;
    for (qsizetype i = start; i < now.size() - end; ++i)
        put.append(char32_t(now[i]));
    return QString::fromUcs4(put.constData(), put.size());
}

bool hasNumber(const QString &text)
{
    const QList<uint> points = text.toUcs4();
    return std::any_of(points.begin(), points.end(), [](uint c) { return QChar::isNumber(char32_t(c)); });
}
}

void SlimStepperState::setText(const QString &text)
{
    // Announced even when normalizing brings it back to what it was, so a field that showed
    // the typed text is told to show the kept one.
    const QString before = m_text;
    m_text = text;
    Q_EMIT textChanged();
    // The first digits typed into a field just reached are the new value, whatever it showed
    // and wherever the click left the cursor: "30" typed means 30.
    const QString put = std::exchange(m_fresh, false) ? insertedBy(before, text) : QString();
    normalize(hasNumber(put) ? put : text);
}

void SlimStepperState::setFocused(bool focused)
{
    if (focused == m_focused)
        return;
    m_focused = focused;
    m_fresh = focused;
    Q_EMIT focusedChanged();
    // The field keeps its two digits as it takes the focus and shows the kept value again as it
    // leaves.
    if (!focused)
        showText(padded(m_value));
}

void SlimStepperState::appear()
{
    showText(padded(m_value));
}

void SlimStepperState::reach()
{
    m_fresh = true;
}

void SlimStepperState::normalize(const QString &text)
{
    // Per code point, so a digit outside the basic plane counts once; the last two numeric
    // ones, as a time field shifts what is typed into a full field in from the right.
    QList<char32_t> kept;
    for (const uint c : text.toUcs4()) {
        if (QChar::isNumber(char32_t(c)))
            kept.append(char32_t(c));
    }
    if (kept.size() > 2)
        kept.remove(0, kept.size() - 2);
    const QString digits = QString::fromUcs4(kept.constData(), kept.size());
    showText(digits);
    int n = m_lower;
    const bool plain =
        !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (plain)
        n = digits.toInt();
    assign(clamp(n));
}

void SlimStepperState::bump(int delta)
{
    assign(clamp(m_value + delta));
    showText(padded(m_value));
    m_fresh = true;
}
