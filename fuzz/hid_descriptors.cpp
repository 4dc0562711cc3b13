// HID report descriptors as a device reports them: the walk never reads past the end, finds a
// usage page placed first, and, once it has found one, finds it whatever follows.
#include "FuzzSupport.h"
#include "ReceiverFinder.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // A detached copy, so a read past the end is a read past the allocation.
    const QByteArray exact(bytes.constData(), bytes.size());
    const bool found = ReceiverFinder::declaresUsagePage(exact, ReceiverFinder::vendorPage);
    FUZZ_CHECK(ReceiverFinder::declaresUsagePage(QByteArray::fromHex("0600ff") + exact, ReceiverFinder::vendorPage));
    if (found)
        FUZZ_CHECK(ReceiverFinder::declaresUsagePage(exact + QByteArray::fromHex("fe"), ReceiverFinder::vendorPage));
    return 0;
}
