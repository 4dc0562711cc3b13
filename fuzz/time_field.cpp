// Text typed into a time field: a reading is a real time of day on the minute, committing it
// keeps the day, and the time shown afterwards reads back as the same time.
#include "FuzzSupport.h"
#include "design/TimeFieldModel.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::setUp();
    // Every typed time exists on the test day (no daylight-saving gap).
    qputenv("TZ", "UTC");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString typed = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto time = HalynTimeField::parse(typed);
    const QDateTime noon(QDate(2026, 3, 14), QTime(12, 0), Qt::UTC);
    const QDateTime committed = HalynTimeField::commit(typed, noon);
    if (!time) {
        FUZZ_CHECK(committed == noon);
        return 0;
    }
    FUZZ_CHECK(time->isValid() && time->second() == 0 && time->msec() == 0);
    FUZZ_CHECK(committed.isValid() && committed.toLocalTime().time() == *time);
    FUZZ_CHECK(committed.toLocalTime().date() == noon.toLocalTime().date());
    // The C locale shows 24-hour "HH:mm", one of the typed forms.
    const QString shown = HalynTimeField::display(committed, QLocale::c());
    FUZZ_CHECK(HalynTimeField::parse(shown) == time);
    return 0;
}
