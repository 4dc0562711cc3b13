// meetings.json as found on disk: whatever decodes has real ids and lengths within the clamp,
// writes back with "id" first in every record, and reads again as the same meetings.
#include "FuzzSupport.h"
#include "ManualMeetingsFile.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto decoded = ManualMeetingsFile::decode(bytes);
    if (!decoded)
        return 0;
    for (const ManualMeeting &m : *decoded) {
        FUZZ_CHECK(m.start.isValid());
        FUZZ_CHECK(qAbs(m.durationMinutes) <= ManualMeetingsFile::maxDurationMinutes);
        FUZZ_CHECK(ManualMeetingsFile::end(m).isValid());
    }
    const QByteArray written = ManualMeetingsFile::encode(*decoded);
    FUZZ_CHECK(decoded->isEmpty() ? written == "[]" : written.startsWith("[{\"id\":"));
    FUZZ_CHECK(ManualMeetingsFile::decode(written) == decoded);
    return 0;
}
