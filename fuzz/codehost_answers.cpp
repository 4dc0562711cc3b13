// GitHub's answers (another party): the search, pull-request and check-runs readers accept or
// refuse any body, read the same twice, and never give more than eight rows; a row's owner and
// name are the last two segments of a real path; an address for the token is only ever on the
// API's origin with safe names and a commit.
#include "CodeHostAnswers.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QUrl api(QStringLiteral("https://api.example.test"));
    if (const auto items = CodeHostAnswers::readSearch(body)) {
        FUZZ_CHECK(CodeHostAnswers::readSearch(body) == items);
        const auto rows = CodeHostAnswers::rows(*items);
        FUZZ_CHECK(rows.size() <= CodeHostAnswers::maxRows);
        for (const auto &row : rows) {
            FUZZ_CHECK(!row.owner.isEmpty() && !row.name.isEmpty());
            FUZZ_CHECK(!row.owner.contains(QLatin1Char('/')) && !row.name.contains(QLatin1Char('/')));
            FUZZ_CHECK(row.ci == CodeHostAnswers::CIState::none);
            if (row.pullRequestUrl && CodeHostAnswers::isOnApi(QUrl(*row.pullRequestUrl, QUrl::StrictMode), api))
                FUZZ_CHECK(QUrl(*row.pullRequestUrl, QUrl::StrictMode).host().compare(api.host(), Qt::CaseInsensitive)
                           == 0);
        }
    }
    if (const auto sha = CodeHostAnswers::readHeadSha(body)) {
        const auto url = CodeHostAnswers::checkRunsUrl(api, QStringLiteral("owner"), QStringLiteral("name"), *sha);
        FUZZ_CHECK(url.has_value() == CodeHostAnswers::isCommit(*sha));
        if (url)
            FUZZ_CHECK(url->host() == api.host() && url->path().endsWith(QLatin1String("/check-runs")));
    }
    if (const auto runs = CodeHostAnswers::readCheckRuns(body)) {
        FUZZ_CHECK(CodeHostAnswers::readCheckRuns(body) == runs);
        FUZZ_CHECK((CodeHostAnswers::ciState(*runs) == CodeHostAnswers::CIState::none) == runs->isEmpty());
    }
    const QString error = CodeHostAnswers::errorText(502, body);
    FUZZ_CHECK(!error.isNull());
    return 0;
}
