/*
 * Turns durations and dates into display text, and hex text into bytes. Playback time is plain
 * integer arithmetic; relative and clock times go through ICU, with the Qt locale mapped to an ICU
 * one first. For a skeleton, the locale's pattern is looked up in a cache shared by all threads,
 * then formatted in the wanted zone. When ICU fails, relative text falls back to "now" and clock
 * text to Qt's short format.
 */
#include "Format.h"

#include "Clock.h"

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

// Fractions are cut, not rounded: 75.9 gives "1:15". From 3600 on hours are added and minutes
// padded, so 3725 gives "1:02:05".
QString Format::asPlaybackTime(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0)
        return QStringLiteral("0:00");
    // Converting a double at or beyond 2^63 to an integer is undefined; clamp first.
    constexpr double kLimit = 9223372036854775808.0; // 2^63
    const qint64 t = seconds >= kLimit ? std::numeric_limits<qint64>::max() : qint64(seconds);
    const auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    if (t < 3600)
        return QString::number(t / 60) + QLatin1Char(':') + two(t % 60);
    return QString::number(t / 3600) + QLatin1Char(':') + two((t % 3600) / 60) + QLatin1Char(':') + two(t % 60);
}

namespace {
icu::Locale icuLocale(const QLocale &locale)
{
    // Qt names this locale "C"; ICU's counterpart is its POSIX locale.
    if (locale.language() == QLocale::C)
        return icu::Locale("en_US_POSIX");
    return icu::Locale(locale.name().toLatin1().constData());
}

// The largest calendar unit in which the two local times differ, and how many of it.
std::pair<URelativeDateTimeUnit, qint64> largestUnit(QDateTime from, QDateTime to)
{
    from = from.toLocalTime();
    to = to.toLocalTime();
    // The walk below only goes forward, so the earlier time comes first and the sign is put back
    // on the result: negative for a date in the past.
    const int sign = from <= to ? 1 : -1;
    if (sign < 0)
        std::swap(from, to);
    auto count = [&](auto step) {
        // Largest n with step(from, n) <= to. Each unit is walked only below the next larger
        // one (under 12 months, 31 days), so only years can take long, and those are few.
        qint64 n = 0;
        // Each step starts again from the original date, so month-end clamping does not build up:
        // 31 January plus one month is 28 or 29 February, but plus two is 31 March.
        for (;;) {
            const QDateTime next = step(from, n + 1);
            if (!next.isValid() || next > to)
                return n;
            ++n;
        }
    };
    const qint64 years = count([](const QDateTime &d, qint64 n) { return d.addYears(int(n)); });
    if (years > 0)
        return {UDAT_REL_UNIT_YEAR, sign * years};
    const qint64 months = count([](const QDateTime &d, qint64 n) { return d.addMonths(int(n)); });
    if (months > 0)
        return {UDAT_REL_UNIT_MONTH, sign * months};
    const qint64 days = count([](const QDateTime &d, qint64 n) { return d.addDays(n); });
    // Whole months were ruled out above, so this gives at most four weeks. The rest is dropped: 17
    // days become 2 weeks.
    if (days >= 7)
        return {UDAT_REL_UNIT_WEEK, sign * (days / 7)};
    if (days > 0)
        return {UDAT_REL_UNIT_DAY, sign * days};
    // Less than a calendar day apart, so elapsed seconds decide, again cut down: 5400 seconds are
    // 1 hour.
    const qint64 secs = from.secsTo(to);
    if (secs >= 3600)
        return {UDAT_REL_UNIT_HOUR, sign * (secs / 3600)};
    if (secs >= 60)
        return {UDAT_REL_UNIT_MINUTE, sign * (secs / 60)};
    return {UDAT_REL_UNIT_SECOND, sign * secs};
}
}

QString Format::relativeDescription(const QDateTime &date, const QDateTime &now, const QLocale &locale)
{
    if (!date.isValid() || !now.isValid())
        return QStringLiteral("now");
    // Up to 59,999 ms either way, past or future, reads as "now".
    const qint64 ms = now.msecsTo(date);
    if (std::llabs(ms) < 60000)
        return QStringLiteral("now");
    const auto [unit, amount] = largestUnit(now, date);
    UErrorCode status = U_ZERO_ERROR;
    icu::RelativeDateTimeFormatter formatter(icuLocale(locale), nullptr, UDAT_STYLE_SHORT, UDISPCTX_CAPITALIZATION_NONE,
                                             status);
    icu::UnicodeString text;
    // The numeric form keeps a number even where the language has a word, so -1 day reads like "1
    // day ago" and not "yesterday".
    if (U_SUCCESS(status))
        formatter.formatNumeric(double(amount), unit, text, status);
    if (U_FAILURE(status))
        return QStringLiteral("now");
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

QString Format::relativeDescription(const QDateTime &date)
{
    return relativeDescription(date, Clock::system().now());
}

namespace {
QString fromIcu(const icu::UnicodeString &text)
{
    // Both types hold UTF-16 code units, so the buffer can be read as QChar. The length is passed
    // because ICU does not promise a terminating zero.
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

// Formats in `zone` when ICU knows its id, else at the zone's fixed offset for that instant.
QString formatIn(icu::DateFormat &format, const QDateTime &at, const QTimeZone &zone)
{
    const QTimeZone z = zone.isValid() ? zone : QTimeZone::utc();
    // For an id it does not know ICU returns its "unknown" zone, not null. That zone behaves like
    // GMT, so without the check below the time would silently be shown in GMT.
    icu::TimeZone *icuZone = icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(z.id().constData()));
    if (*icuZone == icu::TimeZone::getUnknown()) {
        delete icuZone;
        // Qt gives the offset in seconds and ICU wants milliseconds: two hours east is 7200,
        // passed as 7200000.
        icuZone = new icu::SimpleTimeZone(z.offsetFromUtc(at) * 1000, icu::UnicodeString(u"Etc/Offset"));
    }
    // The format takes ownership of the zone, so it must not be deleted here.
    format.adoptTimeZone(icuZone);
    icu::UnicodeString text;
    format.format(UDate(at.toMSecsSinceEpoch()), text);
    // Newer locale data puts a narrow no-break space before "AM"/"PM", which not every font has.
    return fromIcu(text).replace(QChar(0x202F), QChar(0x00A0));
}
}

namespace {
// Building a pattern generator loads a locale's whole calendar data (milliseconds each time), and
// clocks ask for the same few skeletons every second: one generator per locale, and each answer,
// kept for the program's life. A generator is not safe to share between threads, hence the lock.
std::optional<icu::UnicodeString> bestPattern(const icu::Locale &where, const QString &skeleton)
{
    static std::mutex lock;
    static std::map<std::string, std::unique_ptr<icu::DateTimePatternGenerator>> generators;
    static std::map<std::pair<std::string, QString>, icu::UnicodeString> patterns;
    const std::scoped_lock guard(lock);
    const std::string name = where.getName();
    // The locale is part of the key because one skeleton gives different patterns: "yMMMd" puts
    // the month first in US English and the day first in German.
    const auto known = patterns.find({name, skeleton});
    if (known != patterns.end())
        return known->second;
    auto &generator = generators[name];
    UErrorCode status = U_ZERO_ERROR;
    if (!generator) {
        generator.reset(icu::DateTimePatternGenerator::createInstance(where, status));
        if (U_FAILURE(status) || !generator) {
            // The slot is left empty and no failure is remembered, so the next call tries to build
            // the generator again.
            generator.reset();
            return std::nullopt;
        }
    }
    const icu::UnicodeString pattern = generator->getBestPattern(
        icu::UnicodeString(reinterpret_cast<const char16_t *>(skeleton.utf16()), int32_t(skeleton.size())), status);
    if (U_FAILURE(status))
        return std::nullopt;
    patterns.emplace(std::pair{name, skeleton}, pattern);
    return pattern;
}
}

QString Format::withSkeleton(const QDateTime &at, const QString &skeleton, const QTimeZone &zone, const QLocale &locale)
{
    if (!at.isValid())
        return {};
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale where = icuLocale(locale);
    if (const std::optional<icu::UnicodeString> pattern = bestPattern(where, skeleton)) {
        // Built anew for each call from a copy of the pattern, so setting its zone needs no lock
        // and touches no other caller.
        icu::SimpleDateFormat format(*pattern, where, status);
        if (U_SUCCESS(status))
            return formatIn(format, at, zone);
    }
    // Qt's short date and time stand in here, whatever fields the skeleton asked for.
    return QLocale(locale).toString(at.toTimeZone(zone.isValid() ? zone : QTimeZone::utc()), QLocale::ShortFormat);
}

QString Format::shortTime(const QDateTime &at, const QTimeZone &zone, const QLocale &locale)
{
    if (!at.isValid())
        return {};
    // ICU returns null when it cannot make the format, which leads to Qt's short time below.
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, icuLocale(locale)));
    if (format)
        return formatIn(*format, at, zone);
    return QLocale(locale).toString(at.toTimeZone(zone.isValid() ? zone : QTimeZone::utc()).time(),
                                    QLocale::ShortFormat);
}

namespace {
bool isAsciiHex(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool isFullWidthHex(char16_t c)
{
    return (c >= 0xFF10 && c <= 0xFF19) || (c >= 0xFF21 && c <= 0xFF26) || (c >= 0xFF41 && c <= 0xFF46);
}

int asciiHexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    // Full-width digits end here as well, which is how hexData() comes to refuse them.
    return -1;
}
}

// Characters that are not hex digits are skipped, so "<48 65>" gives the two bytes 0x48 0x65. A
// result is never empty: fewer than two digits give nullopt.
std::optional<QByteArray> hexData(const QString &text)
{
    QString digits;
    digits.reserve(text.size());
    for (QChar c : text) {
        // Full-width digits are collected rather than skipped as separators, so one that falls in
        // a pair makes the whole text fail instead of shifting the digits after it.
        if (isAsciiHex(c.unicode()) || isFullWidthHex(c.unicode()))
            digits += c;
    }
    if (digits.size() < 2)
        return std::nullopt;
    QByteArray bytes;
    bytes.reserve(digits.size() / 2);
    // Stops before an unpaired last digit, which is dropped: "12 ab 3" gives 0x12 0xAB.
    for (qsizetype i = 0; i + 1 < digits.size(); i += 2) {
        const int high = asciiHexValue(digits.at(i).unicode());
        const int low = asciiHexValue(digits.at(i + 1).unicode());
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.append(char(high * 16 + low));
    }
    return bytes;
}
