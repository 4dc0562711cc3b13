// Request files the hook scripts leave, and the agent's pid beside a question: a request that
// parses keeps its id and a permission's summary is one line; a question's options keep their order; a pid
// is positive.
#include "ApprovalsFolder.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto pid = ApprovalsFolder::parsePid(bytes))
        FUZZ_CHECK(*pid > 0);
    const std::optional<PendingApproval> request = ApprovalsFolder::parseRequest(QStringLiteral("req_1"), bytes);
    if (!request)
        return 0;
    FUZZ_CHECK(request->id == QLatin1String("req_1"));
    if (!request->isQuestion())
        FUZZ_CHECK(!request->summary.contains(u'\n') && !request->summary.contains(u'\r'));
    FUZZ_CHECK(!request->repo.contains(u'/') || request->repo == QLatin1String("/"));
    FUZZ_CHECK(request->isQuestion() == !request->questions.isEmpty());
    return 0;
}
