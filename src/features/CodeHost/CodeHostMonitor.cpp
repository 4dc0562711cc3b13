/*
 * Loads the open pull requests that involve the token's user, with the CI state of each, once or
 * in a repeating loop. A refresh waits for the keyring, proceed checks the token and runs the
 * search, and lookUp makes up to two more requests per row. The list is published once, when the
 * last row has its result. m_loading is set from refresh until publish or a failure, so loads do
 * not overlap, and each ending calls finished, which the loop relies on to schedule its next pass.
 */
#include "CodeHostMonitor.h"

#include "Clock.h"
#include "HttpClient.h"
#include "IntegrationsStore.h"
#include "LLMAnswer.h"

#include <QCoreApplication>
#include <QPointer>

#include <memory>

#ifndef HALYN_CODEHOST_API_URL
// A build can define this macro beforehand to talk to another API root.
#define HALYN_CODEHOST_API_URL "https://api.github.com"
#endif

QUrl CodeHostMonitor::standardApiRoot()
{
    return QUrl(QStringLiteral(HALYN_CODEHOST_API_URL));
}

// Asks for ten results, of which CodeHostAnswers::rows looks at the first eight.
QUrl CodeHostMonitor::searchUrl(const QUrl &apiRoot)
{
    QUrl url = apiRoot;
    url.setPath(QStringLiteral("/search/issues"));
    return HttpClient::withQuery(url,
                                 {{QStringLiteral("q"), QStringLiteral("is:pr is:open archived:false involves:@me")},
                                  {QStringLiteral("per_page"), QStringLiteral("10")}});
}

QString CodeHostMonitor::controlCharacterInToken()
{
    return QCoreApplication::translate("CodeHostMonitor", "The saved access token contains a control character.");
}

CodeHostMonitor::CodeHostMonitor(Environment environment, QObject *parent) : QObject(parent), m_env(environment) {}

CodeHostMonitor::~CodeHostMonitor() = default;

void CodeHostMonitor::refresh(bool force, std::function<void()> finished)
{
    // Holds finished by reference, so it must not be used after finished is moved into the
    // callback below.
    const auto end = [&finished] {
        if (finished)
            finished();
    };
    // A second caller is not queued: its finished runs at once, while the first load is still
    // going.
    if (m_loading)
        return end();
    // Only a successful load counts as fresh. After an error or a keyring state the next call
    // tries again whatever the time passed.
    if (!force && m_lastFetch && m_state.kind == LoadKind::idle && m_env.clock.monotonic() - *m_lastFetch < freshFor)
        return end();
    // The token may still be on its way from the keyring.
    m_loading = true;
    // Tells whether the callback already ran inside whenLoaded. If so, proceed has set its own
    // state, which waitingForKeyring must not overwrite. The flag is shared because the callback
    // may also run after this function has returned.
    auto answered = std::make_shared<bool>(false);
    m_env.integrations.whenLoaded(
        this,
        [this, answered, finished = std::move(finished)]() mutable {
            *answered = true;
            proceed(std::move(finished));
        },
        force ? IntegrationsStore::Ask::ToUnlock : IntegrationsStore::Ask::Quietly);
    // Not "all clear" while the keyring has not said what it holds.
    if (!*answered && (!m_env.integrations.secretsLoaded() || m_env.integrations.unlocking()))
        setState({LoadKind::waitingForKeyring, {}});
}

// Every early return here clears m_loading and ends in finished; leaving out either would block
// later refreshes or stop the auto-refresh loop.
void CodeHostMonitor::proceed(std::function<void()> finished)
{
    if (!m_env.integrations.secretsUsable()) {
        m_loading = false;
        const bool locked = m_env.integrations.keyringState() == IntegrationsStore::KeyringState::Locked;
        setState({locked ? LoadKind::keyringLocked : LoadKind::keyringUnavailable, {}});
        if (finished)
            finished();
        return;
    }
    const QString token = m_env.integrations.cachedGitHubToken().trimmed();
    if (token.isEmpty()) {
        m_loading = false;
        setState({LoadKind::needsToken, {}});
        if (finished)
            finished();
        return;
    }
    // Trimming has already removed a line break at the end, so this catches one inside the token,
    // which must not reach the Authorization header.
    if (LLMAnswer::hasControlCharacter(token))
        return fail(controlCharacterInToken(), finished);
    const QByteArray bearer = "Bearer " + token.toUtf8();
    setState({LoadKind::loading, {}});
    get(searchUrl(m_env.apiRoot), bearer, CodeHostAnswers::maxSearchBytes,
        [this, bearer, finished](const HttpResponse &response) {
            if (response.error != HttpResponse::Error::none)
                return fail(response.errorString, finished);
            // Outside 2xx the body is an error answer, so its message is shown rather than trying
            // to read items from it.
            if (response.status < 200 || response.status > 299)
                return fail(CodeHostAnswers::errorText(response.status, response.body), finished);
            const auto items = CodeHostAnswers::readSearch(response.body);
            if (!items)
                return fail(QCoreApplication::translate("CodeHostMonitor", "GitHub's answer could not be read."),
                            finished);
            auto rows = std::make_shared<QList<PR>>(CodeHostAnswers::rows(*items));
            // Set to the full count before the first look-up, because lookUp may call back before
            // it returns. With three rows it goes 3, 2, 1, 0, and only the last result publishes.
            auto pending = std::make_shared<int>(int(rows->size()));
            // The one place that replaces m_prs and sets m_lastFetch, so the old list stays
            // visible during a load and after a failed one.
            const auto publish = [this, rows, finished] {
                m_prs = *rows;
                m_loading = false;
                m_lastFetch = m_env.clock.monotonic();
                Q_EMIT prsChanged();
                setState({LoadKind::idle, {}});
                if (finished)
                    finished();
            };
            if (rows->isEmpty())
                return publish();
            // All at once; each result lands on its own row whatever the order of the answers.
            for (int index = 0; index < rows->size(); ++index)
                lookUp(rows->at(index), bearer, [rows, pending, index, publish](CIState ci) {
                    (*rows)[index].ci = ci;
                    if (--*pending == 0)
                        publish();
                });
        });
}

// Leaves m_prs and m_lastFetch alone: earlier rows remain, and the failure does not count as a
// fresh fetch.
void CodeHostMonitor::fail(const QString &message, const std::function<void()> &finished)
{
    m_loading = false;
    setState({LoadKind::error, message});
    if (finished)
        finished();
}

// Asks for the pull request to learn its head commit, then for that commit's check runs. Any
// failure on the way reports none instead of an error, since publish waits for a result from each
// row.
void CodeHostMonitor::lookUp(const PR &row, const QByteArray &bearer, std::function<void(CIState)> done)
{
    // The token goes only to the API itself, and only into a path made of safe names.
    if (!row.pullRequestUrl || !CodeHostAnswers::isSafeName(row.owner) || !CodeHostAnswers::isSafeName(row.name))
        return done(CIState::none);
    const QUrl detail(*row.pullRequestUrl, QUrl::StrictMode);
    if (!CodeHostAnswers::isOnApi(detail, m_env.apiRoot))
        return done(CIState::none);
    get(detail, bearer, CodeHostAnswers::maxPullBytes, [this, row, bearer, done](const HttpResponse &response) {
        const auto sha = response.isSuccess() ? CodeHostAnswers::readHeadSha(response.body) : std::nullopt;
        // The address is built from the row's checked names and the commit, not taken from the
        // answer.
        const auto runs = sha ? CodeHostAnswers::checkRunsUrl(m_env.apiRoot, row.owner, row.name, *sha) : std::nullopt;
        if (!runs)
            return done(CIState::none);
        get(*runs, bearer, CodeHostAnswers::maxCheckRunsBytes, [done](const HttpResponse &answer) {
            const auto read = answer.isSuccess() ? CodeHostAnswers::readCheckRuns(answer.body) : std::nullopt;
            done(read ? CodeHostAnswers::ciState(*read) : CIState::none);
        });
    });
}

// Sends the token with each request, so an address taken from an answer must pass isOnApi first.
void CodeHostMonitor::get(const QUrl &url, const QByteArray &bearer, qint64 maxBytes, Answer answer)
{
    HttpRequest request;
    request.url = url;
    request.timeoutSeconds = timeout;
    request.maxBodyBytes = maxBytes;
    request.headers = {{"Authorization", bearer},
                       {"Accept", "application/vnd.github+json"},
                       {"X-GitHub-Api-Version", "2022-11-28"},
                       {"User-Agent", "Halyn"}};
    // A monitor gone with its view drops what comes back late.
    m_env.http.send(request,
                    [guard = QPointer<CodeHostMonitor>(this), answer = std::move(answer)](HttpResponse response) {
                        // The answer callbacks hold a plain pointer to the monitor, so they must
                        // not run once it is destroyed.
                        if (guard)
                            answer(response);
                    });
}

void CodeHostMonitor::setState(LoadState state)
{
    if (state == m_state)
        return;
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

void CodeHostMonitor::startAutoRefresh()
{
    if (m_looping)
        return;
    m_looping = true;
    pass(++m_loop);
}

// A load under way is not stopped and still publishes its rows; the new loop number only keeps it
// from scheduling another pass.
void CodeHostMonitor::stopAutoRefresh()
{
    m_looping = false;
    ++m_loop;
    m_sleep = {};
}

// Each loop has its own number. Start, stop, start gives 1, 2, 3: a load begun in loop 1 that ends
// during loop 3 schedules nothing, so two chains of passes cannot run side by side.
void CodeHostMonitor::pass(quint64 loop)
{
    if (!m_looping || loop != m_loop)
        return;
    refresh(false, [this, loop] {
        // Tested again because the loop may have been stopped during the load. The interval counts
        // from the end of the load, not from its start.
        if (m_looping && loop == m_loop)
            m_sleep = m_env.scheduler.after(refreshInterval, [this, loop] { pass(loop); });
    });
}
