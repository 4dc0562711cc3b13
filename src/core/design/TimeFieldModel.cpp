/*
 * Reads typed times into a date and shows the date as text again. Typed text goes through
 * trimming, upper-casing and a list of accepted forms; the resulting time replaces the time of day
 * of the stored date. In the model, setDate() takes the host's value, while commit() and step() go
 * through edit(), which also emits edited.
 */
#include "TimeFieldModel.h"

#include <QRegularExpression>

#include <array>

namespace {
// Capture 1 is the hour; the minutes, if the form has them, are capture 2, and AM or PM is the
// last capture.
struct Form {
    QRegularExpression pattern;
    bool twelveHour;
    bool hasMinutes;
};

// The patterns are anchored at both ends and no text fits two of them, so their order does not
// affect the result.
const std::array<Form, 5> &forms()
{
    using RE = QRegularExpression;
    static const std::array<Form, 5> list{{
        {RE(RE::anchoredPattern(QStringLiteral("(\\d{1,2}):(\\d{2}) (AM|PM)"))), true, true},
        {RE(RE::anchoredPattern(QStringLiteral("(\\d{1,2}):(\\d{2})(AM|PM)"))), true, true},
        {RE(RE::anchoredPattern(QStringLiteral("(\\d{1,2}):(\\d{2})"))), false, true},
        {RE(RE::anchoredPattern(QStringLiteral("(\\d{1,2}) (AM|PM)"))), true, false},
        {RE(RE::anchoredPattern(QStringLiteral("(\\d{1,2})(AM|PM)"))), true, false},
    }};
    return list;
}

// Inner blanks stay, so "9  AM" with two spaces matches no form.
QString trimmedSpacesAndTabs(const QString &s)
{
    qsizetype begin = 0, end = s.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (begin < end && blank(s[begin]))
        ++begin;
    while (end > begin && blank(s[end - 1]))
        --end;
    return s.mid(begin, end - begin);
}

std::optional<QTime> read(const Form &form, const QString &text)
{
    const auto match = form.pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    int hour = match.captured(1).toInt();
    const int minute = form.hasMinutes ? match.captured(2).toInt() : 0;
    if (minute > 59)
        return std::nullopt;
    if (form.twelveHour) {
        // A twelve-hour form takes neither 0 nor 13 and above, so "14 PM" is refused, not read as
        // 14:00.
        if (hour < 1 || hour > 12)
            return std::nullopt;
        const bool pm = match.captured(form.hasMinutes ? 3 : 2) == QLatin1String("PM");
        // The remainder turns 12 into 0 first: 12 AM is 0, 12 PM is 12 and 3 PM is 15.
        hour = hour % 12 + (pm ? 12 : 0);
    } else if (hour > 23) {
        return std::nullopt;
    }
    return QTime(hour, minute);
}
}

std::optional<QTime> HalynTimeField::parse(const QString &typed)
{
    const QString text = trimmedSpacesAndTabs(typed).toUpper();
    for (const Form &form : forms()) {
        if (auto time = read(form, text))
            return time;
    }
    return std::nullopt;
}

QDateTime HalynTimeField::commit(const QString &typed, const QDateTime &date)
{
    const auto time = parse(typed);
    // Unreadable text gives the date back unchanged, which the model's commit() takes as no edit.
    if (!time || !date.isValid())
        return date;
    const QDateTime result(date.toLocalTime().date(), *time);
    return result.isValid() ? result : date;
}

QDateTime HalynTimeField::step(const QDateTime &date, int minutes)
{
    // Moves the instant, not just the time of day: 23:50 plus 15 minutes is 00:05 on the next day.
    return date.addSecs(qint64(minutes) * 60);
}

QString HalynTimeField::display(const QDateTime &date, const QLocale &locale)
{
    if (!date.isValid())
        return {};
    // A short time is hours and minutes; some locales' short form (C's) carries seconds too.
    static const QRegularExpression seconds(QStringLiteral("[:.]?s+"));
    QString format = locale.timeFormat(QLocale::ShortFormat);
    // Drops the seconds with the separator before them: "HH:mm:ss" becomes "HH:mm".
    format.remove(seconds);
    return locale.toString(date.toLocalTime().time(), format);
}

TimeFieldModel::TimeFieldModel(QObject *parent) : TimeFieldModel(QLocale(), parent) {}

TimeFieldModel::TimeFieldModel(const QLocale &locale, QObject *parent) : QObject(parent), m_locale(locale) {}

void TimeFieldModel::setDate(const QDateTime &date)
{
    const QDateTime local = date.toLocalTime();
    const bool changed = local != m_date;
    // Must be read before m_date is overwritten; the first valid date fills the text even in a
    // focused field.
    const bool first = !m_date.isValid();
    m_date = local;
    if (changed)
        Q_EMIT dateChanged();
    // The typed text is left alone while the user is editing it.
    if (first || !m_focused)
        setText(HalynTimeField::display(m_date, m_locale));
}

void TimeFieldModel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT textChanged();
}

void TimeFieldModel::setFocused(bool focused)
{
    if (focused == m_focused)
        return;
    // Cleared before commit(), so that setDate() no longer treats the text as being edited.
    m_focused = focused;
    Q_EMIT focusedChanged();
    if (!focused)
        commit();
}

void TimeFieldModel::commit()
{
    const QDateTime result = HalynTimeField::commit(m_text, m_date);
    if (result != m_date)
        edit(result);
    // Needed although setDate() may have done it: with the focus still in the field setDate()
    // leaves the text alone, and after unreadable text it is not called at all.
    setText(HalynTimeField::display(m_date, m_locale));
}

void TimeFieldModel::step(int minutes)
{
    edit(HalynTimeField::step(m_date, minutes));
}

void TimeFieldModel::edit(const QDateTime &date)
{
    setDate(date);
    Q_EMIT edited(m_date);
}
