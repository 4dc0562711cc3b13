/*
 * Turns a due choice into a moment and a moment into a label. date() finds today's date in the
 * given zone and passes a day and a wall-clock time to settingTime(), which resolves clock changes
 * itself; customDueLabel() formats a picked moment through ICU, with Qt's short format as the
 * fallback.
 */
#include "DueChoice.h"

#include <QCoreApplication>

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>

QString DueChoice::text(Case choice)
{
    switch (choice) {
    case None:
        return QCoreApplication::translate("DueChoice", "None");
    case Today:
        return QCoreApplication::translate("DueChoice", "Today");
    case Tomorrow:
        return QCoreApplication::translate("DueChoice", "Tomorrow");
    case NextWeek:
        return QCoreApplication::translate("DueChoice", "Next week");
    case Custom:
        return QCoreApplication::translate("DueChoice", "Pick\u2026");
    }
    return {};
}

QDateTime DueChoice::settingTime(QDate day, QTime time, const QTimeZone &zone)
{
    // Three days in UTC cover the whole local day whatever the zone's offset: for the 15th they
    // run from the 14th 00:00 to the 17th 00:00.
    const QDateTime from(day.addDays(-1), QTime(0, 0), QTimeZone::utc());
    const QDateTime to(day.addDays(2), QTime(0, 0), QTimeZone::utc());
    const qint64 wanted = QDateTime(day, time, QTimeZone::utc()).toMSecsSinceEpoch(); // as a local reading
    // Walk the zone's changes around the day: the local reading falls before a change, in the
    // gap it opens, or after it.
    qint64 offsetMs = qint64(zone.offsetFromUtc(from)) * 1000;
    const auto transitions = zone.isValid() ? zone.transitions(from, to) : QTimeZone::OffsetDataList();
    // Take 02:30 with a change at 01:00 UTC. From +1 h to +2 h, the old offset gives 01:30, not
    // before the change, and the new one 00:30, before it: a gap, so the result is 01:00 UTC, read
    // as 03:00. From +2 h to +1 h, the old offset gives 00:30, so the first 02:30 is taken.
    for (const auto &change : transitions) {
        const qint64 at = change.atUtc.toMSecsSinceEpoch();
        const qint64 newOffsetMs = qint64(change.offsetFromUtc) * 1000;
        if (wanted - offsetMs < at) // the reading exists before this change (the first of a repeat)
            return QDateTime::fromMSecsSinceEpoch(wanted - offsetMs, zone);
        if (wanted - newOffsetMs < at) // skipped: the first moment after the gap
            return QDateTime::fromMSecsSinceEpoch(at, zone);
        offsetMs = newOffsetMs;
    }
    return QDateTime::fromMSecsSinceEpoch(wanted - offsetMs, zone);
}

std::optional<QDateTime> DueChoice::date(Case choice, const std::optional<QDateTime> &custom, const QDateTime &now,
                                         const QTimeZone &zone)
{
    // The day is the zone's, not UTC's: 23:30 UTC on the 14th is already the 15th at +1 h.
    const QDate today = now.toTimeZone(zone).date();
    switch (choice) {
    case None:
        return std::nullopt;
    case Today:
        return settingTime(today, QTime(18, 0), zone);
    case Tomorrow:
        return settingTime(today.addDays(1), QTime(9, 0), zone);
    case NextWeek:
        return settingTime(today.addDays(7), QTime(9, 0), zone);
    case Custom:
        return custom;
    }
    return std::nullopt;
}

QString DueChoice::customDueLabel(const std::optional<QDateTime> &custom, const QLocale &locale, const QTimeZone &zone)
{
    if (!custom)
        return text(Custom);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale where(locale.name().toLatin1().constData());
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(where, status));
    if (U_FAILURE(status))
        return QLocale(locale).toString(custom->toTimeZone(zone), QLocale::ShortFormat);
    // In the skeleton, "j" leaves the choice of a 12- or 24-hour clock to the locale.
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(u"MMMdjmm"), status);
    icu::SimpleDateFormat format(pattern, where, status);
    // One check covers both calls above, since ICU functions do nothing once the status holds a
    // failure.
    if (U_FAILURE(status))
        return QLocale(locale).toString(custom->toTimeZone(zone), QLocale::ShortFormat);
    const QByteArray zoneId = zone.isValid() ? zone.id() : QByteArray("UTC");
    // The format takes ownership of the new zone object, so it must not be deleted here.
    format.adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zoneId.constData())));
    icu::UnicodeString out;
    format.format(UDate(custom->toMSecsSinceEpoch()), out);
    // The length is passed because ICU's buffer need not end in a null character.
    return QString(reinterpret_cast<const QChar *>(out.getBuffer()), out.length());
}
