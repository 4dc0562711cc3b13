// .ics files as a sync tool leaves them: parsing never fails hard, every occurrence lies in the
// asked range and ends no earlier than it starts, and asking again gives the same answer (the
// repetitions are kept between queries).
#include "FuzzSupport.h"
#include "ICalTime.h"
#include "ICalendarReader.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto lock = ICalTime::lockLibrary();
    auto file = ICalendarFile::parse(bytes, QStringLiteral("fallback"));
    if (!file)
        return 0;
    const QTimeZone zone("Europe/Berlin");
    const QDateTime from(QDate(2026, 3, 1), QTime(0, 0), zone);
    const QDateTime to(QDate(2026, 4, 1), QTime(0, 0), zone);
    const auto first = file->occurrences(from, to, zone);
    for (const CalendarOccurrence &o : first) {
        FUZZ_CHECK(o.start.isValid() && o.end.isValid());
        FUZZ_CHECK(o.start <= o.end);
        FUZZ_CHECK(o.start == o.end ? (o.start >= from && o.start < to) : (o.start < to && o.end > from));
        FUZZ_CHECK(!o.identifier.isEmpty());
    }
    file->occurrences(from.addYears(-3), to.addYears(3), zone);
    FUZZ_CHECK(file->occurrences(from, to, zone) == first);
    return 0;
}
