// Transcript lines folded into a session's state: whatever the lines, token counts never go
// negative, the action is one short line, and the repository is a single path component (or
// the root itself).
#include "AgentSessionScanner.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    AgentSessionScanner::ParseState state;
    for (const QByteArray &line : bytes.split('\n')) {
        AgentSessionScanner::apply(line, state);
        FUZZ_CHECK(state.maxInput >= 0);
        FUZZ_CHECK(state.outputTokens >= 0);
        FUZZ_CHECK(!state.action.contains(u'\n'));
        FUZZ_CHECK(state.action.size() <= 71);
        FUZZ_CHECK(!state.repo.contains(u'/') || state.repo == QLatin1String("/"));
    }
    return 0;
}
