// The release feed (another party's file): any body either fails to read or gives releases
// whose chosen update is a stable one with a plain version newer than the installed one and a
// link that is http(s) or nothing; reading is the same a second time.
#include "FuzzSupport.h"
#include "ReleaseFeed.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto releases = ReleaseFeed::parse(body);
    if (!releases)
        return 0;
    FUZZ_CHECK(ReleaseFeed::parse(body) == releases);
    const QString installed = QStringLiteral("3.13.0");
    if (const auto newer = ReleaseFeed::newerThan(*releases, installed)) {
        FUZZ_CHECK(newer->type == QLatin1String("stable"));
        const QVersionNumber version = ReleaseFeed::plainVersion(newer->version);
        FUZZ_CHECK(!version.isNull());
        FUZZ_CHECK(version.normalized() > QVersionNumber::fromString(installed).normalized());
        const QString scheme = newer->url.scheme();
        FUZZ_CHECK(newer->url.isEmpty() || scheme == QLatin1String("http") || scheme == QLatin1String("https"));
    }
    return 0;
}
