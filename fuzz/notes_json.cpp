// notes.json as found on disk: a file decodes whole or not at all, and what decodes writes
// back and reads again as the same notes.
#include "FuzzSupport.h"
#include "QuickNotesStore.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto notes = QuickNotesStore::decode(bytes);
    if (!notes)
        return 0;
    for (const QuickNotesStore::Note &note : *notes) {
        FUZZ_CHECK(!note.id.isNull());
        FUZZ_CHECK(note.updatedAt.isValid());
    }
    const auto again = QuickNotesStore::decode(QuickNotesStore::encode(*notes));
    FUZZ_CHECK(again && *again == *notes);
    return 0;
}
