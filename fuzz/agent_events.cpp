// Lines of the hook events file: any line either parses to an event stamped with a valid time
// for a named transcript, or not at all; the message shown is trimmed, also once the agent's
// name is dropped from its front. Read through the file, a line that does not decode costs
// only itself: every other line's event is still found.
#include "AgentEvents.h"
#include "FuzzFiles.h"
#include "FuzzSupport.h"

#include <QStringDecoder>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QHash<QString, QDateTime> newest;
    for (const QByteArray &line : bytes.split('\n')) {
        const std::optional<AgentEvent> event = AgentEvents::parseLine(line);
        if (!event)
            continue;
        FUZZ_CHECK(event->ts.isValid());
        FUZZ_CHECK(!event->transcriptPath.isEmpty());
        FUZZ_CHECK(event->message == event->message.trimmed());
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        (void)decoder.decode(line).operator QString();
        if (decoder.hasError())
            continue;
        QDateTime &kept = newest[event->transcriptPath];
        if (!kept.isValid() || event->ts > kept)
            kept = event->ts;
    }
    if (!Fuzz::throughFile(bytes))
        return 0;
    const QString path = Fuzz::freshFile(QStringLiteral("events"), bytes);
    const QHash<QString, AgentEvent> found = AgentEvents::latest(path, QDateTime::fromSecsSinceEpoch(-1e11, Qt::UTC));
    FUZZ_CHECK(found.size() == newest.size());
    for (auto it = newest.cbegin(); it != newest.cend(); ++it)
        FUZZ_CHECK(found.value(it.key()).ts == it.value());
    return 0;
}
