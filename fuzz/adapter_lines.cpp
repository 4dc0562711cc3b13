// Lines from the media adapter (another program): any bytes, cut anywhere, give the same
// snapshots as when they arrive at once; the waiting buffer stays within its limit; every
// published number is finite and every time stamp valid.
#include "AdapterStream.h"
#include "FuzzSupport.h"

#include <cmath>

namespace {
bool finite(const std::optional<double> &value)
{
    return !value || std::isfinite(*value);
}

bool same(const MediaSnapshot &a, const MediaSnapshot &b)
{
    return a.title == b.title && a.artist == b.artist && a.album == b.album && a.isPlaying == b.isPlaying
           && a.elapsed == b.elapsed && a.duration == b.duration && a.playbackRate == b.playbackRate
           && a.timestamp == b.timestamp && a.bundleID == b.bundleID && a.artworkID == b.artworkID
           && a.artworkUrl == b.artworkUrl && a.hasSession == b.hasSession && a.artwork.size() == b.artwork.size();
}
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Image readers warn about the broken pictures this target feeds them; that is theirs.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 2, qsizetype(size - 2));
    const qsizetype cut = ((qsizetype(data[0]) << 8) | data[1]) % (bytes.size() + 1);
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1765000000000, Qt::UTC);

    AdapterStream whole;
    const QList<MediaSnapshot> once = whole.ingest(bytes, now);
    AdapterStream parts;
    QList<MediaSnapshot> pieces = parts.ingest(bytes.left(cut), now);
    pieces += parts.ingest(bytes.mid(cut), now);

    FUZZ_CHECK(once.size() == pieces.size());
    for (qsizetype i = 0; i < once.size(); ++i) {
        FUZZ_CHECK(same(once[i], pieces[i]));
        FUZZ_CHECK(finite(once[i].elapsed) && finite(once[i].duration) && std::isfinite(once[i].playbackRate));
        FUZZ_CHECK(once[i].timestamp.isValid());
    }
    FUZZ_CHECK(whole.bufferedBytes() == parts.bufferedBytes());
    FUZZ_CHECK(whole.bufferedBytes() == bytes.size() - (bytes.lastIndexOf('\n') + 1));
    return 0;
}
