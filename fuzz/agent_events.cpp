// Lines of the hook events file: any line either parses to an event stamped with a valid time
// for a named transcript, or not at all; the message shown is trimmed, also once the agent's
// name is dropped from its front.
#include "AgentEvents.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QByteArray &line : bytes.split('\n')) {
        const std::optional<AgentEvent> event = AgentEvents::parseLine(line);
        if (!event)
            continue;
        FUZZ_CHECK(event->ts.isValid());
        FUZZ_CHECK(!event->transcriptPath.isEmpty());
        FUZZ_CHECK(event->message == event->message.trimmed());
    }
    return 0;
}
