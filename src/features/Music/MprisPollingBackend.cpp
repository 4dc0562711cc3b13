/*
 * Polls up to two media players in order of preference and turns the chosen answer into a snapshot
 * for the update handler. A poll runs from poll() through ask(), which queries one player at a
 * time and reads its reply with answerFrom(), to finish(), which passes the result to the artwork
 * delivery. The polling flag stays set for that whole way and keeps a second poll from starting.
 * start() must come first, as poll() does nothing without a handler, and stop() is final.
 */
#include "MprisPollingBackend.h"

#include "Clock.h"

#include <QDBusObjectPath>
#include <QLocale>
#include <QPointer>
#include <cmath>

namespace {
// Gives an empty string for a missing value or an unexpected type, so callers need no separate
// check. Track ids may come as string or object path, and both are read here.
QString text(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", ")); // xesam:artist is a list of names
    if (value.metaType().id() == QMetaType::QString)
        return value.toString();
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return {};
}

std::optional<QString> present(const QString &value)
{
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}
}

MprisPollingBackend::MprisPollingBackend(std::shared_ptr<MprisPlayers> players, Players ids, ArtworkFetch artwork,
                                         Scheduler &scheduler, Clock &clock, QObject *parent)
    : QObject(parent),
      m_players(std::move(players)),
      m_ids(std::move(ids)),
      m_scheduler(scheduler),
      m_clock(clock),
      m_artwork(std::move(artwork), [this](const MediaSnapshot &snapshot) {
          // The handler is looked up at each delivery, because it is not yet set when the artwork
          // member is constructed.
          if (m_onUpdate)
              m_onUpdate(snapshot);
      })
{
    if (m_ids.music == m_ids.spotify)
        m_ids.music.clear(); // one player in both roles is asked once
}

MprisPollingBackend::~MprisPollingBackend()
{
    m_claim.reset();
    // The players object is shared and may outlive this one. QObject would cut the connection only
    // after the members are gone, so it is cut here while they still exist.
    disconnect(m_changes);
}

void MprisPollingBackend::setMusicPlayer(const QString &id)
{
    const QString music = id == m_ids.spotify ? QString() : id; // one player is asked once
    // An unchanged id starts no extra poll. The comparison uses the id after the duplicate was
    // emptied, so naming the first player again and again also counts as unchanged.
    if (music == m_ids.music)
        return;
    m_ids.music = music;
    poll();
}

std::optional<double> MprisPollingBackend::secondsFromMicros(const QVariant &value)
{
    double micros = 0;
    switch (value.metaType().id()) {
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::Double:
        micros = value.toDouble();
        break;
    case QMetaType::QString: {
        // A few players send their numbers as text, some with a decimal comma.
        QString number = value.toString();
        // Text with a space at either end is refused rather than trimmed.
        if (number.isEmpty() || number.front().isSpace() || number.back().isSpace())
            return std::nullopt;
        number.replace(u',', u'.');
        bool ok = false;
        // The C locale keeps the result independent of the user's settings. "1500000,5" was turned
        // into "1500000.5" and gives 1.5000005 s; "1,500,000" became "1.500.000", which does not
        // parse and gives nothing.
        micros = QLocale::c().toDouble(number, &ok);
        if (!ok)
            return std::nullopt;
        break;
    }
    default:
        return std::nullopt;
    }
    // Needed for text as well as for doubles, since "inf" and "nan" parse without an error.
    if (!std::isfinite(micros) || micros < 0)
        return std::nullopt;
    return micros / 1e6;
}

std::optional<MprisPollingBackend::Answer>
MprisPollingBackend::answerFrom(const QVariantMap &properties, const QString &playerId, const QDateTime &now)
{
    const QString status = text(properties.value(QStringLiteral("PlaybackStatus")));
    if (status != u"Playing" && status != u"Paused")
        return std::nullopt; // stopped, or a status this player does not give
    const QVariantMap metadata = properties.value(QStringLiteral("Metadata")).toMap();
    if (metadata.isEmpty())
        return std::nullopt; // no current track

    Answer answer;
    MediaSnapshot &s = answer.snapshot;
    // The rate is derived from the status alone: 1 while playing, 0 while paused.
    s.isPlaying = status == u"Playing";
    s.playbackRate = s.isPlaying ? 1.0 : 0.0;
    s.title = present(text(metadata.value(QStringLiteral("xesam:title"))));
    s.artist = present(text(metadata.value(QStringLiteral("xesam:artist"))));
    s.album = present(text(metadata.value(QStringLiteral("xesam:album"))));
    s.elapsed = secondsFromMicros(properties.value(QStringLiteral("Position")));
    s.duration = secondsFromMicros(metadata.value(QStringLiteral("mpris:length")));
    s.bundleID = playerId;
    s.timestamp = now;
    s.hasSession = true;
    answer.artworkUrl = text(metadata.value(QStringLiteral("mpris:artUrl")));
    QString track = text(metadata.value(QStringLiteral("mpris:trackid")));
    // This path stands for no track, so it must not serve as the identity of one.
    if (track == u"/org/mpris/MediaPlayer2/TrackList/NoTrack")
        track.clear();
    // Without a track id the artwork's address is the next best identity.
    const QString identity = track.isEmpty() ? answer.artworkUrl : track;
    // The player id in front keeps equal track paths of two players apart: player "vlc" with track
    // "/track/7" gives "vlc:/track/7". With neither track nor address the artwork id is left
    // unset.
    if (!identity.isEmpty())
        s.artworkID = playerId + u':' + identity;
    return answer;
}

void MprisPollingBackend::start(UpdateHandler onUpdate, FailureHandler)
{
    // Only the first call counts, and none after stop(). The failure handler is not used: a player
    // that does not answer simply adds nothing to the poll.
    if (m_onUpdate || m_stopped)
        return;
    m_onUpdate = std::move(onUpdate);
    m_changes = connect(m_players.get(), &MprisPlayers::changed, this, [this](const QStringList &ids) {
        // An empty id means that there is no such player, so it is ruled out before the
        // comparison.
        if ((!m_ids.spotify.isEmpty() && ids.contains(m_ids.spotify))
            || (!m_ids.music.isEmpty() && ids.contains(m_ids.music)))
            poll();
    });
    poll();
}

// A poll already under way goes on to finish(), where armTimer() sees the flag and leaves the
// timer off.
void MprisPollingBackend::sleep()
{
    m_asleep = true;
    m_timer.cancel();
    m_repoll.cancel();
}

void MprisPollingBackend::wake()
{
    if (!m_asleep)
        return;
    m_asleep = false;
    // The timer is not started here; it comes back when a poll ends. If one from before the sleep
    // is still under way, this call is dropped and that poll's end arms the timer.
    poll();
}

void MprisPollingBackend::armTimer()
{
    // Called at the end of each poll, so the timer follows the players as they come and go. A
    // timer that already ticks is left alone, which keeps its rhythm.
    const bool anyRunning = (!m_ids.spotify.isEmpty() && m_players->isRunning(m_ids.spotify))
                            || (!m_ids.music.isEmpty() && m_players->isRunning(m_ids.music));
    // A player that appears announces itself, so nothing needs to tick while none runs.
    if (m_stopped || m_asleep || !anyRunning)
        m_timer.cancel();
    else if (!m_timer.isActive())
        m_timer = m_scheduler.every(kPollSeconds, [this] { poll(); });
}

void MprisPollingBackend::stop()
{
    // The flag also holds for a poll under way: its finish() calls armTimer(), which then starts
    // nothing.
    m_stopped = true;
    m_artwork.stop();
    m_timer.cancel();
    m_repoll.cancel();
    disconnect(m_changes);
}

void MprisPollingBackend::poll()
{
    if (m_polling || m_stopped || m_asleep || !m_onUpdate)
        return; // a trigger during a poll is dropped, not queued
    // Only finish() clears this flag, so polling depends on the players object answering each
    // request, even for a player that is gone.
    m_polling = true;
    // The new number lets ask() recognise and drop an answer that belongs to an earlier poll.
    ask(0, ++m_pollGeneration, std::nullopt);
}

// Asks the player at `index`, or the next one that runs, and calls itself from the reply for the
// one after. `fallback` carries the first usable answer that was not playing. With the first
// player paused and the second playing, the second wins; with both paused, the first does.
void MprisPollingBackend::ask(int index, quint64 generation, std::optional<Answer> fallback)
{
    const QString ids[] = {m_ids.spotify, m_ids.music};
    while (index < 2 && (ids[index].isEmpty() || !m_players->isRunning(ids[index])))
        ++index; // a player that is not running is never asked
    if (index >= 2) {
        finish(std::move(fallback));
        return;
    }
    const QString id = ids[index];
    QPointer<MprisPollingBackend> self(this);
    m_players->properties(id, [self, index, generation, id, fallback](std::optional<QVariantMap> properties) {
        if (!self || self->m_pollGeneration != generation)
            return;
        std::optional<Answer> answer = properties ? answerFrom(*properties, id, self->m_clock.now()) : std::nullopt;
        // A playing answer ends the poll at once, so the second player is not asked when the first
        // one plays.
        if (answer && answer->snapshot.isPlaying)
            self->finish(std::move(answer));
        else
            self->ask(index + 1, generation, fallback ? fallback : answer);
    });
}

void MprisPollingBackend::finish(std::optional<Answer> choice)
{
    // Cleared before the snapshot is handed on, so a poll triggered while it is delivered is not
    // dropped.
    m_polling = false;
    armTimer();
    if (!choice) {
        m_current.clear();
        m_artwork.forget(); // the same track after a gap is fetched again
        m_artwork.show(MediaSnapshot::empty());
        return;
    }
    m_current = choice->snapshot.bundleText();
    MediaSnapshot snapshot = choice->snapshot;
    // answerFrom() keeps the address beside the snapshot; it is filled in only for the answer that
    // was chosen.
    snapshot.artworkUrl = choice->artworkUrl;
    m_artwork.show(snapshot);
}

// Falls back to the first running player because a stopped one gives no answer and so is never
// current, yet a play command should still reach it.
QString MprisPollingBackend::target() const
{
    if (!m_current.isEmpty())
        return m_current;
    for (const QString &id : {m_ids.spotify, m_ids.music}) {
        if (!id.isEmpty() && m_players->isRunning(id))
            return id;
    }
    return {};
}

void MprisPollingBackend::repollLater()
{
    // Nothing is lost by skipping this during sleep, since wake() polls by itself.
    if (m_stopped || m_asleep)
        return;
    QPointer<MprisPollingBackend> self(this);
    m_repoll = m_scheduler.after(kRepollSeconds, [self] {
        if (self)
            self->poll();
    });
}

void MprisPollingBackend::send(MediaCommand command)
{
    const QString id = target();
    if (id.isEmpty())
        return;
    QPointer<MprisPollingBackend> self(this);
    // The callback runs when the command has been answered, so the 0.2 s count from there and not
    // from the key press or click. The guard covers a back end destroyed in the meantime.
    m_players->command(id, command, [self] {
        if (self)
            self->repollLater();
    });
}

void MprisPollingBackend::seek(double seconds)
{
    // Unlike send(), this does not fall back to another running player: a position only makes
    // sense for the track being shown.
    if (m_current.isEmpty() || !std::isfinite(seconds))
        return;
    QPointer<MprisPollingBackend> self(this);
    m_players->setPosition(m_current, seconds, [self] {
        if (self)
            self->repollLater();
    });
}
