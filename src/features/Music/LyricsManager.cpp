/*
 * Looks up lyrics as a chain of asynchronous requests and shows the outcome as one state. Loading
 * a track first tries the cache, then starts the chain with a Lookup that is passed from step to
 * step and carries all the chain knows. Each new load raises the generation number, and a reply
 * whose number no longer matches is dropped. A chain ends in publish, which decides what is
 * remembered and what is shown.
 */
#include "LyricsManager.h"

#include "HttpClient.h"

#include <algorithm>
#include <cmath>

#ifndef HALYN_LYRICS_URL
#define HALYN_LYRICS_URL "https://lrclib.net"
#endif
#ifndef HALYN_SOURCE_URL
#define HALYN_SOURCE_URL ""
#endif

namespace {
// Makes an empty text the same as an absent one, which is what Lookup promises for artist and
// album.
std::optional<QString> nonEmpty(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? text : std::nullopt;
}
}

LyricsManager::Service LyricsManager::Service::standard()
{
    return {QUrl(QStringLiteral(HALYN_LYRICS_URL)), LyricsManager::userAgent(QStringLiteral(HALYN_SOURCE_URL))};
}

QByteArray LyricsManager::userAgent(const QString &sourceUrl)
{
    const QByteArray name = QByteArrayLiteral("Halyn");
    // Admits 0x21 to 0x7e only: a space, line break or other control character rejects the
    // address, and the later conversion to Latin-1 can lose nothing.
    const bool printable = std::all_of(sourceUrl.begin(), sourceUrl.end(),
                                       [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7f; });
    const QUrl url(sourceUrl, QUrl::StrictMode);
    if (sourceUrl.isEmpty() || !printable || !url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return name;
    return name + " (" + sourceUrl.toLatin1() + ')';
}

LyricsManager::LyricsManager(HttpClient *http, Service service, QObject *parent)
    : QObject(parent), m_http(http), m_service(std::move(service))
{}

// The shape of the items depends on the state: maps for synced lyrics, bare strings for plain
// ones, and an empty list for the other kinds.
QVariantList LyricsManager::lines() const
{
    QVariantList result;
    if (m_state.kind == LyricsState::Kind::synced) {
        for (const LyricLine &line : m_state.lines)
            result.append(QVariantMap{{QStringLiteral("id"), line.id},
                                      {QStringLiteral("time"), line.time},
                                      {QStringLiteral("text"), line.text}});
    } else if (m_state.kind == LyricsState::Kind::plain) {
        for (const QString &line : m_state.plain)
            result.append(line);
    }
    return result;
}

void LyricsManager::setState(const LyricsState &state)
{
    // An equal state sends no signal, so listeners do not rebuild their lines for nothing.
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

void LyricsManager::load(const std::optional<QString> &title, const std::optional<QString> &artist,
                         const std::optional<QString> &album, std::optional<double> duration)
{
    if (!title || title->isEmpty()) {
        // Raising the generation makes a reply still on its way for the previous track count as
        // stale.
        ++m_generation;
        m_currentKey.reset();
        setState(LyricsState::of(LyricsState::Kind::unavailable));
        return;
    }
    // The duration is not part of the key, so a length that arrives or changes later neither
    // restarts the lookup nor makes a second cache entry.
    const QString key = *title + u'|' + artist.value_or(QString()) + u'|' + album.value_or(QString());
    // Repeated loads of the current track end here, whether its lookup is still running, has
    // succeeded or has failed. A failed one is tried again only after another track or a clear has
    // changed the key.
    if (m_currentKey == key)
        return;
    m_currentKey = key;
    // Raised before the cache is read, so that a cache hit also stops the chain of the track
    // before.
    const quint64 generation = ++m_generation;
    if (const auto cached = m_cache.constFind(key); cached != m_cache.constEnd()) {
        setState(*cached);
        return;
    }
    setState(LyricsState::of(LyricsState::Kind::loading));

    Lookup lookup;
    lookup.generation = generation;
    lookup.key = key;
    lookup.title = *title;
    lookup.artist = nonEmpty(artist);
    lookup.album = nonEmpty(album);
    // A length the player cannot know (a stream) or reports as nonsense is left out.
    if (duration && std::isfinite(*duration) && *duration > 0 && *duration < 1.0e9)
        lookup.duration = duration;
    if (!m_http) {
        publish(lookup, LyricsState::of(LyricsState::Kind::unavailable));
        return;
    }
    // The exact lookup needs an artist; without one the chain starts at its last step, the search
    // by title alone.
    if (lookup.artist)
        fetchExact(std::move(lookup));
    else
        fetchSearch(std::move(lookup), false);
}

void LyricsManager::clear()
{
    // Already idle with no track, so there is no chain to stop and nothing to signal.
    if (!m_currentKey && m_state.kind == LyricsState::Kind::idle)
        return;
    ++m_generation;
    m_currentKey.reset();
    setState(LyricsState::of(LyricsState::Kind::idle));
}

void LyricsManager::request(const Lookup &lookup, const QUrl &url,
                            std::function<void(Lookup, const HttpResponse &)> next)
{
    HttpRequest request;
    request.url = url;
    request.headers.append({QByteArrayLiteral("User-Agent"), m_service.userAgent});
    request.timeoutSeconds = kTimeoutSeconds;
    request.maxBodyBytes = kMaxAnswerBytes;
    // The reply may come after this object is gone; the guarded pointer is then null and the
    // callback returns before touching a member.
    QPointer<LyricsManager> self(this);
    m_http->send(request, [self, lookup, next = std::move(next)](HttpResponse response) {
        // A chain replaced by another track's stops here: no next step, nothing remembered.
        if (!self || self->m_generation != lookup.generation)
            return;
        next(lookup, response);
    });
}

void LyricsManager::fetchExact(Lookup lookup)
{
    QList<std::pair<QString, QString>> query{{QStringLiteral("artist_name"), *lookup.artist},
                                             {QStringLiteral("track_name"), lookup.title}};
    if (lookup.album)
        query.append({QStringLiteral("album_name"), *lookup.album});
    // Sent as whole seconds: 215.6 goes out as 216. The search ranking still uses the unrounded
    // value.
    if (lookup.duration)
        query.append({QStringLiteral("duration"), QString::number(std::llround(*lookup.duration))});
    QUrl base = m_service.base;
    base.setPath(QStringLiteral("/api/get"));
    request(lookup, HttpClient::withQuery(base, query), [this](Lookup lookup, const HttpResponse &response) {
        // A 404 leaves the lookup definitive, so if the searches find nothing either, that result
        // may be remembered.
        if (response.error == HttpResponse::Error::none && response.status == 404) {
            fetchSearch(std::move(lookup), true); // the service has no such track: a real answer
            return;
        }
        if (!response.isSuccess()) {
            // Once cleared, the flag stays cleared through the later steps, because the same
            // Lookup is handed on.
            lookup.definitive = false;
            fetchSearch(std::move(lookup), true);
            return;
        }
        const auto record = LyricsAnswers::record(response.body);
        if (!record) {
            lookup.definitive = false;
            fetchSearch(std::move(lookup), true);
            return;
        }
        const LyricsState result = LyricsAnswers::interpret(*record);
        // The record exists but gives no lyrics. That is a proper answer, so the flag stays as it
        // is and the search goes on.
        if (result.kind == LyricsState::Kind::unavailable)
            fetchSearch(std::move(lookup), true);
        else
            publish(lookup, result);
    });
}

void LyricsManager::fetchSearch(Lookup lookup, bool withArtist)
{
    const bool byArtist = withArtist && lookup.artist;
    QList<std::pair<QString, QString>> query{{QStringLiteral("track_name"), lookup.title}};
    if (byArtist)
        query.append({QStringLiteral("artist_name"), *lookup.artist});
    QUrl base = m_service.base;
    base.setPath(QStringLiteral("/api/search"));
    request(lookup, HttpClient::withQuery(base, query), [this, byArtist](Lookup lookup, const HttpResponse &response) {
        const auto records = response.isSuccess() ? LyricsAnswers::records(response.body) : std::nullopt;
        if (!records)
            lookup.definitive = false;
        // A failed reply is ranked as an empty list, so it takes the same way on as a search
        // without a fitting record.
        if (const auto best = LyricsAnswers::pickBest(records.value_or(QJsonArray()), lookup.duration)) {
            publish(lookup, *best);
        } else if (byArtist) {
            // The second search runs without the artist, which makes byArtist false there, so the
            // chain cannot loop.
            fetchSearch(std::move(lookup), false);
        } else {
            publish(lookup, LyricsState::of(LyricsState::Kind::unavailable));
        }
    });
}

void LyricsManager::publish(const Lookup &lookup, const LyricsState &result)
{
    // Also covers the direct call from load: the loading signal sent just before may have led a
    // listener to load another track.
    if (lookup.generation != m_generation)
        return;
    // Lyrics that were found are remembered even if an earlier step failed; "unavailable" is
    // remembered only when no step did.
    if (result.kind != LyricsState::Kind::unavailable || lookup.definitive)
        m_cache.insert(lookup.key, result);
    if (m_currentKey == lookup.key)
        setState(result);
}
