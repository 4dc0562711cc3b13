/*
 * Serves the model and translation settings straight from the preferences and mirrors two keyring
 * secrets in memory. Reads go through look() and writes through commit() and writeNext(); each
 * hands a job to the runner, and the function that job returns applies the result to the members.
 * At most one look and one write are under way at a time, and requests made meanwhile are merged
 * or queued. A generation number, raised when the keyring service changes or locks, marks older
 * results so that they no longer set the keyring state.
 */
#include "IntegrationsStore.h"

#include "BackgroundRunner.h"
#include "LLMAnswer.h"
#include "Log.h"
#include "NotchTab.h"
#include "NotchViewModel.h"
#include "Secrets.h"
#include "UserDefaults.h"

#include <QHostAddress>

#ifndef HALYN_LLM_BASE_URL
// A build may define this itself, but only as a string literal, since QStringLiteral pastes a
// prefix onto it.
#define HALYN_LLM_BASE_URL "https://api.openai.com/v1"
#endif

QString IntegrationsStore::defaultBaseURL()
{
    return QStringLiteral(HALYN_LLM_BASE_URL);
}

IntegrationsStore::IntegrationsStore(UserDefaults &defaults, SecretStore &secrets,
                                     std::shared_ptr<BackgroundRunner> runner, QObject *parent)
    : QObject(parent), m_defaults(defaults), m_secrets(secrets), m_runner(std::move(runner))
{}

IntegrationsStore::~IntegrationsStore() = default;

namespace {
using KeyringState = IntegrationsStore::KeyringState;

KeyringState stateOf(SecretStore::State state)
{
    switch (state) {
    case SecretStore::State::available:
        return KeyringState::Available;
    case SecretStore::State::locked:
        return KeyringState::Locked;
    case SecretStore::State::unavailable:
        return KeyringState::Unavailable;
    }
    // The switch has no default label, so a compiler warning can point here when a state is added.
    return KeyringState::Unavailable;
}
}

void IntegrationsStore::loadSecrets()
{
    // m_loaded stays true after the first finished look, even one that found the keyring locked,
    // so the getters that call this do not prompt again. Later looks come from whenLoaded(),
    // unlock() and the service's changes.
    if (m_loaded || m_looking)
        return;
    look(Ask::ToUnlock);
}

void IntegrationsStore::look(Ask ask)
{
    // The watch starts with the first look and is set up once; until then no service change
    // reaches this object.
    if (!m_watching) {
        m_watching = true;
        m_secrets.watch(this, [this](SecretStore::Change change) { serviceChanged(int(change)); });
    }
    const bool wasUnlocking = m_unlocking;
    // m_state begins as Available, so the first look does not report unlocking even if it ends in
    // a prompt; only a keyring already known to be locked does.
    if (ask == Ask::ToUnlock && m_state == KeyringState::Locked)
        m_unlocking = true;
    // A call during a running look starts no second job, it only leaves a note. ToUnlock wins over
    // Quietly there: the calls Quietly, ToUnlock, Quietly leave ToUnlock.
    const bool running = std::exchange(m_looking, true);
    if (running)
        m_lookAgain = m_lookAgain == Ask::ToUnlock ? Ask::ToUnlock : ask;
    else
        m_asking = ask == Ask::ToUnlock;
    if (m_unlocking != wasUnlocking)
        Q_EMIT changed();
    tellPrompting();
    if (running)
        return;
    // Whichever job starts first, a look or a write, takes the flag, so one job resets the store
    // before asking it anything and the next does not repeat it.
    const bool reset = std::exchange(m_resetPending, false);
    const quint64 generation = m_generation;
    // The counts of landed writes as this look begins. If the key's count is 2 here and a write
    // lands meanwhile, it is 3 when the result arrives, and the value read is dropped in favour of
    // the written one.
    const quint64 llmLanded = m_llmKey.landed;
    const quint64 tokenLanded = m_gitHubToken.landed;
    // The job takes the store by reference, so the store must outlive it. It reads no member
    // through `this`, which it only hands on to the returned function.
    SecretStore &store = m_secrets;
    m_runner->run([this, &store, reset, ask, generation, llmLanded, tokenLanded]() -> BackgroundRunner::MainPart {
        if (reset)
            store.reset();
        SecretStore::Status status = store.state();
        if (status.state == SecretStore::State::locked && ask == Ask::ToUnlock)
            status = store.unlock();
        // These reach the caches only if the final status is available, so a key read just before
        // the keyring locked is discarded together with the token.
        Secrets::Text key;
        Secrets::Text token;
        if (status.state == SecretStore::State::available) {
            Secrets secrets(store);
            key = secrets.read(QString::fromLatin1(Secrets::llmKeyAccount));
            token = secrets.read(QString::fromLatin1(Secrets::gitHubTokenAccount));
            // Locked or gone between the calls: the later word is the truth.
            for (const SecretStore::State read : {key.state, token.state})
                if (read != SecretStore::State::available)
                    status = {read, std::nullopt};
        }
        return [this, status, key, token, ask, generation, llmLanded, tokenLanded] {
            // Cleared before anything below can call look(), which would otherwise only leave a
            // note that no running look is there to pick up.
            m_looking = false;
            m_asking = false;
            if (ask == Ask::ToUnlock)
                m_unlocking = false;
            const std::optional<Ask> again = std::exchange(m_lookAgain, std::nullopt);
            // The service changed hands meanwhile: this answer is the old owner's.
            if (generation != m_generation) {
                // The waiters stay queued and m_loaded is untouched, so the repeated look answers
                // them. It prompts only if an unlock was asked for while this one ran.
                look(again.value_or(Ask::Quietly));
                return;
            }
            m_loaded = true;
            // Asked and still locked: the prompt was cancelled (or could not be shown).
            if (ask == Ask::ToUnlock)
                m_unlockRefused = status.state == SecretStore::State::locked;
            // A read that gave no value empties the cached one, while a locked or unavailable
            // result leaves both caches alone.
            if (status.state == SecretStore::State::available) {
                // A write that landed after this look began is newer than what it read.
                if (m_llmKey.landed == llmLanded)
                    m_llmKey.stored = key.value.value_or(QString());
                if (m_gitHubToken.landed == tokenLanded)
                    m_gitHubToken.stored = token.value.value_or(QString());
            }
            // setState() notifies only when the state moves. The loaded flag, the unlock flags or
            // the secrets may have changed without that, so the signal is sent here instead, once
            // either way.
            if (!setState(stateOf(status.state), status.error ? status.error->text() : QString()))
                Q_EMIT changed();
            // The list is moved out first because a callback may call whenLoaded() again, and
            // growing the vector during the loop would invalidate it. Callbacks run whatever the
            // look found, which is why they have to check secretsUsable().
            auto waiters = std::move(m_waiters);
            m_waiters.clear();
            for (auto &[context, then] : waiters)
                if (context)
                    then();
            if (again)
                look(*again);
            // A follow-up look has already told this, and the second call then does nothing;
            // without one, this is where the end of the prompt is announced.
            tellPrompting();
        };
    });
}

// prompting() is worked out from m_writing, m_asking and m_lookAgain, so no setter can announce
// it. Call this after changing one of them; it signals only when the result differs from the one
// last told.
void IntegrationsStore::tellPrompting()
{
    if (prompting() == m_promptingTold)
        return;
    m_promptingTold = prompting();
    Q_EMIT promptingChanged();
}

bool IntegrationsStore::setState(KeyringState state, const QString &why)
{
    // On false nothing has been signalled, so a caller that changed something besides the state
    // must send changed() itself.
    if (state == m_state)
        return false;
    m_state = state;
    // The refusal only has meaning while locked. look() sets it before calling here, so it
    // survives a move to Locked and is dropped on a move to another state.
    if (state != KeyringState::Locked)
        m_unlockRefused = false;
    // A save refused for the keyring's state is no longer the news once it is open again.
    if (state == KeyringState::Available) {
        m_llmKey.failure.clear();
        m_gitHubToken.failure.clear();
    }
    // One line per change of state, not per look.
    const QString reason = why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(why);
    if (state == KeyringState::Locked)
        Log::write(QStringLiteral("keyring is locked%1").arg(reason));
    else if (state == KeyringState::Unavailable)
        Log::write(QStringLiteral("keyring is not available%1").arg(reason));
    Q_EMIT changed();
    return true;
}

// The change comes as an int because the header only forward-declares SecretStore and cannot name
// its nested enum.
void IntegrationsStore::serviceChanged(int change)
{
    switch (SecretStore::Change(change)) {
    case SecretStore::Change::vanished:
        // Raising the generation makes a look already running throw away its result, which would
        // otherwise set the state back to what the departed service said.
        ++m_generation;
        m_resetPending = true;
        setState(KeyringState::Unavailable, QStringLiteral("its service left the session bus"));
        break;
    case SecretStore::Change::appeared:
        // A new daemon: its state and items are read afresh, without a prompt.
        ++m_generation;
        m_resetPending = true;
        // If a look is running, this leaves a note only. The running one then finds its generation
        // outdated and starts the follow-up, which carries out the pending reset.
        look(Ask::Quietly);
        break;
    case SecretStore::Change::collectionChanged:
        // While locked, the change may be an unlock made elsewhere, so it is worth a look, but a
        // quiet one, since the user asked for nothing here.
        if (m_state == KeyringState::Locked)
            look(Ask::Quietly);
        break;
    case SecretStore::Change::locked:
        // Locked elsewhere (the screen lock, another program): what was read is not used, nor
        // kept, until the keyring is unlocked and read again. A look under way read it before
        // the lock; a quiet look tells whether the lock was on our items at all.
        ++m_generation;
        // Only the stored values go. A commit still on its way keeps showing its value through
        // mirror().
        m_llmKey.stored.clear();
        m_gitHubToken.stored.clear();
        if (!setState(KeyringState::Locked, QStringLiteral("locked on the session bus")))
            Q_EMIT changed();
        look(Ask::Quietly);
        break;
    }
}

void IntegrationsStore::whenLoaded(QObject *context, std::function<void()> then, Ask ask)
{
    // Here the callback runs before this function returns, so a caller must be ready for both the
    // immediate and the later call.
    if (secretsUsable()) {
        then();
        return;
    }
    // Queued before the look, since the look's result is what empties the list. The context is
    // held weakly, and a callback whose context has been destroyed is dropped.
    m_waiters.emplace_back(context, std::move(then));
    look(m_loaded ? ask : Ask::ToUnlock);
}

void IntegrationsStore::unlock()
{
    look(Ask::ToUnlock);
}

QString IntegrationsStore::keyringLockedText()
{
    return tr("Unlock your keyring to use this.");
}

QString IntegrationsStore::keyringStayedLockedText()
{
    return tr("The keyring stayed locked, so your key could not be read. Unlock it to use this.");
}

QString IntegrationsStore::keyringUnavailableText()
{
    return tr("Your keyring is not available, so the saved key can't be read.");
}

QString IntegrationsStore::keyringBlockedText() const
{
    if (secretsUsable())
        return {};
    if (m_state == KeyringState::Locked)
        return m_unlockRefused ? keyringStayedLockedText() : keyringLockedText();
    return keyringUnavailableText();
}

QString IntegrationsStore::cachedLLMKey() const
{
    // Even a const getter starts the first look, hence the cast. It does not wait for it: the
    // first call usually returns an empty text, and changed() tells the reader when to ask again.
    const_cast<IntegrationsStore *>(this)->loadSecrets();
    return m_llmKey.mirror();
}

QString IntegrationsStore::cachedGitHubToken() const
{
    const_cast<IntegrationsStore *>(this)->loadSecrets();
    return m_gitHubToken.mirror();
}

bool IntegrationsStore::hasLLM(const QString &key, const QString &baseURL)
{
    // A local endpoint needs no key.
    return !key.isEmpty() || baseURL.contains(QLatin1String("localhost"))
           || baseURL.contains(QLatin1String("127.0.0.1")) || baseURL.contains(QLatin1String("11434"));
}

bool IntegrationsStore::hasLLM() const
{
    // Reading the key starts the first look. Until that finishes, a remote endpoint can count as
    // not set up although its key is in the keyring; changed() then corrects the reader.
    const QString key = cachedLLMKey();
    return m_state == KeyringState::Locked || hasLLM(key, llmBaseURL());
}

bool IntegrationsStore::isPlainHttpRemote(const QUrl &url)
{
    if (url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0)
        return false;
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return false;
    const QHostAddress address(host);
    return address.isNull() || !address.isLoopback();
}

bool IntegrationsStore::isPlainHttpRemote(const QString &baseURL)
{
    // A base URL that yields no request URL gives false: there is nothing to warn about.
    const std::optional<QUrl> url = LLMAnswer::requestUrl(baseURL);
    return url && isPlainHttpRemote(*url);
}

bool IntegrationsStore::keyMayTravel() const
{
    const std::optional<QUrl> url = LLMAnswer::requestUrl(llmBaseURL());
    if (!url || !isPlainHttpRemote(*url))
        return true;
    const QStringList allowed = m_defaults.stringListValue(QString::fromLatin1(plainHttpKey)).value_or(QStringList());
    // The whole request URL is compared, not just the host. Bases ending in "/v1" and "/v1/" share
    // an entry, because requestUrl() trims the slash, while another port or path needs its own
    // consent.
    return allowed.contains(url->toString(QUrl::FullyEncoded));
}

void IntegrationsStore::allowPlainHttp()
{
    const std::optional<QUrl> url = LLMAnswer::requestUrl(llmBaseURL());
    // Leaving early for a URL already allowed keeps duplicates out of the list and avoids a
    // needless notification.
    if (!url || !isPlainHttpRemote(*url) || keyMayTravel())
        return;
    QStringList allowed = m_defaults.stringListValue(QString::fromLatin1(plainHttpKey)).value_or(QStringList());
    // The newest consent goes first, so the cut below drops the oldest: with 8 kept, a ninth URL
    // pushes out the first one allowed.
    allowed.prepend(url->toString(QUrl::FullyEncoded));
    m_defaults.setStringList(QString::fromLatin1(plainHttpKey), allowed.mid(0, plainHttpKept));
    Q_EMIT changed();
}

QString IntegrationsStore::plainHttpRefusedText()
{
    return tr("This base URL is plain http, so your API key would travel unencrypted. Allow it in Settings → "
              "Integrations to send it.");
}

void IntegrationsStore::openSettingsPage(NotchViewModel &vm)
{
    vm.showModule(NotchTab::Settings, settingsPage());
}

QString IntegrationsStore::llmBaseURL() const
{
    // The default stands in only when no value comes back; an empty text that was read stays
    // empty.
    return m_defaults.stringValue(QString::fromLatin1(baseURLKey)).value_or(defaultBaseURL());
}

QString IntegrationsStore::llmModel() const
{
    return m_defaults.stringValue(QString::fromLatin1(modelKey)).value_or(defaultModel());
}

IntegrationsStore::TranslationEngine IntegrationsStore::translationEngine(const QString &stored)
{
    // Stored text is matched against rawValue(), so the spellings live in one place. Unknown,
    // empty or differently cased text falls back to Cloud, and so would a new engine left out of
    // this list.
    for (const TranslationEngine engine :
         {TranslationEngine::Cloud, TranslationEngine::OnDevice, TranslationEngine::CustomLLM})
        if (stored == rawValue(engine))
            return engine;
    return TranslationEngine::Cloud;
}

QString IntegrationsStore::rawValue(TranslationEngine engine)
{
    // These texts are what the preferences hold. Changing one makes choices saved under the old
    // spelling read back as Cloud.
    switch (engine) {
    case TranslationEngine::Cloud:
        return QStringLiteral("cloud");
    case TranslationEngine::OnDevice:
        return QStringLiteral("onDevice");
    case TranslationEngine::CustomLLM:
        return QStringLiteral("customLLM");
    }
    return QStringLiteral("cloud");
}

IntegrationsStore::TranslationEngine IntegrationsStore::translationEngine() const
{
    return translationEngine(m_defaults.stringValue(QString::fromLatin1(translationEngineKey)).value_or(QString()));
}

void IntegrationsStore::setTranslationEngine(TranslationEngine engine)
{
    m_defaults.setString(QString::fromLatin1(translationEngineKey), rawValue(engine));
    Q_EMIT changed();
}

void IntegrationsStore::setLLMBaseURL(const QString &text)
{
    m_defaults.setString(QString::fromLatin1(baseURLKey), text);
    Q_EMIT changed();
}

void IntegrationsStore::setLLMModel(const QString &text)
{
    m_defaults.setString(QString::fromLatin1(modelKey), text);
    Q_EMIT changed();
}

IntegrationsStore::Account &IntegrationsStore::account(const QString &name)
{
    // A name other than the model key's lands on the token, so pass only the two account
    // constants.
    return name == QLatin1String(Secrets::llmKeyAccount) ? m_llmKey : m_gitHubToken;
}

const IntegrationsStore::Account &IntegrationsStore::account(const QString &name) const
{
    return name == QLatin1String(Secrets::llmKeyAccount) ? m_llmKey : m_gitHubToken;
}

QString IntegrationsStore::saveFailure(const QString &name) const
{
    return account(name).failure;
}

namespace {
// Why a write stored nothing, in the user's words: never "stored".
QString failureText(const QString &account, const SecretStore::Outcome &outcome,
                    std::optional<SecretStore::State> after)
{
    const bool key = account == QLatin1String(Secrets::llmKeyAccount);
    // Tested ahead of the state, since a missing default keyring is the more exact reason and
    // would otherwise be worded as a lock or a refusal.
    if (outcome.noDefaultCollection)
        return key ? IntegrationsStore::tr("Not saved: there is no default keyring to keep the key in, and creating "
                                           "one was cancelled or its prompt could not be shown.")
                   : IntegrationsStore::tr("Not saved: there is no default keyring to keep the token in, and "
                                           "creating one was cancelled or its prompt could not be shown.");
    // An empty `after` equals no state, so without one this and the next test fail and the store's
    // own error decides.
    if (after == SecretStore::State::locked)
        return key ? IntegrationsStore::tr("The keyring stayed locked: the key was not saved.")
                   : IntegrationsStore::tr("The keyring stayed locked: the token was not saved.");
    if (after == SecretStore::State::unavailable)
        return IntegrationsStore::tr("Not saved: your keyring is not available.");
    if (outcome.error && !outcome.error->brief().trimmed().isEmpty())
        return IntegrationsStore::tr("Not saved: the keyring refused it (%1).").arg(outcome.error->brief().trimmed());
    return IntegrationsStore::tr("Not saved: the keyring refused it.");
}
}

void IntegrationsStore::commitLLMKey(const QString &value, Done done)
{
    commit(QString::fromLatin1(Secrets::llmKeyAccount), value, std::move(done));
}

void IntegrationsStore::commitGitHubToken(const QString &value, Done done)
{
    commit(QString::fromLatin1(Secrets::gitHubTokenAccount), value, std::move(done));
}

void IntegrationsStore::commit(const QString &name, const QString &value, Done done)
{
    Account &secret = account(name);
    secret.assigned = value;
    secret.failure.clear();
    // Counts commits not yet answered. Commit A, then B: pending is 2 and mirror() shows B. When A
    // lands, stored is A but B still shows; if B then fails, pending is 0 and mirror() falls back
    // to A.
    ++secret.pending;
    m_writes.push_back({name, value, std::move(done)});
    // Started before the signal, so a listener that reads prompting() already sees the write under
    // way.
    writeNext();
    Q_EMIT changed();
    tellPrompting();
}

// One write at a time, so two quick commits of an account land in the order they were made. A
// failed write leaves the keyring's item as it was, so the cache goes back to it unless a later
// commit of the account is still on its way (that one decides); the same job looks at the
// keyring's state, so a write refused by a locked or vanished keyring says so.
void IntegrationsStore::writeNext()
{
    // Called after each commit and again after each result, so the queue drains by itself and this
    // test keeps it to one job at a time.
    if (m_writing || m_writes.empty())
        return;
    m_writing = true;
    Write write = std::move(m_writes.front());
    m_writes.pop_front();
    const bool reset = std::exchange(m_resetPending, false);
    const quint64 generation = m_generation;
    SecretStore &store = m_secrets;
    m_runner->run([this, &store, reset, generation, name = write.account, value = write.value,
                   done = std::move(write.done)]() -> BackgroundRunner::MainPart {
        if (reset)
            store.reset();
        Secrets secrets(store);
        const SecretStore::Outcome outcome = secrets.write(value, name);
        const bool stored = outcome.ok;
        // The state is asked for only after a failure, in the same job, so that it belongs to that
        // failure. It words the reason and updates the keyring state below.
        const std::optional<SecretStore::Status> after = stored ? std::nullopt : std::optional(store.state());
        const QString failure =
            stored ? QString() : failureText(name, outcome, after ? std::optional(after->state) : std::nullopt);
        return [this, stored, after, failure, generation, name, value, done] {
            m_writing = false;
            Account &secret = account(name);
            // Taken before the fields change, so that only a visible difference is signalled. A
            // lone commit that succeeds shows the same value before and after, and commit() has
            // already announced it.
            const QString before = secret.mirror();
            const QString failedBefore = secret.failure;
            --secret.pending;
            secret.failure = failure;
            if (stored) {
                secret.stored = value;
                ++secret.landed;
            }
            // A state fetched before the service changed or locked is not applied, although the
            // write's own result above still counts.
            if (after && generation == m_generation)
                setState(stateOf(after->state), after->error ? after->error->text() : QString());
            if (secret.mirror() != before || secret.failure != failedBefore)
                Q_EMIT changed();
            // Runs once the cache and the failure text are settled, so the callback can read both.
            // A commit made inside it restarts the queue itself, and the writeNext() below then
            // returns at once.
            if (done)
                done(stored);
            writeNext();
            // Told after the next write has begun, so writes queued back to back look like one
            // stretch of prompting without a gap.
            tellPrompting();
        };
    });
}
