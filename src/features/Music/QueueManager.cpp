/*
 * Reads a window of a player's track list through asynchronous calls and publishes it as one
 * QueueState. refresh picks the player and starts read, which asks for the track ids, then for the
 * metadata of those in the window, and hands the outcome to finish. Two counters guard the
 * callbacks, m_generation for the list and m_raiseAsk for the raise question: an answer that
 * carries an old number is dropped. play marks the entry in the state before it asks the player.
 */
#include "QueueManager.h"

#include <algorithm>
#include <cmath>

namespace {
QString text(const QVariant &value)
{
    // Several artists arrive as a list and are joined, as in "A, B"; a value of any other type
    // than these two gives an empty string.
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    if (value.metaType().id() == QMetaType::QString)
        return value.toString();
    return {};
}

// mpris:length in microseconds, of any numeric D-Bus type.
std::optional<double> lengthSeconds(const QVariant &value)
{
    bool ok = false;
    double micros = 0;
    switch (value.metaType().id()) {
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Double:
        micros = value.toDouble(&ok);
        break;
    default:
        return std::nullopt;
    }
    // A negative length counts as unknown while 0 is kept; 215000000 passes and becomes 215 s.
    if (!ok || !std::isfinite(micros) || micros < 0)
        return std::nullopt;
    return micros / 1e6;
}
}

QueueWindow QueueWindow::around(int total, int current)
{
    if (total <= kSize)
        return {1, total};
    // With 300 tracks and current 50 the window is 40 to 159. With current 0 the max lifts -10 to
    // 1, giving 1 to 120.
    int first = std::max(1, current - kBefore);
    int last = first + kSize - 1;
    // For current 295 of 300 the first guess, 285 to 404, runs past the end and becomes 181 to
    // 300.
    if (last > total) {
        last = total;
        first = last - kSize + 1;
    }
    return {first, last};
}

QueueManager::QueueManager(std::shared_ptr<MprisPlayers> players, QObject *parent)
    : QObject(parent), m_players(std::move(players))
{}

QVariantList QueueManager::items() const
{
    QVariantList result;
    for (const QueueItem &item : m_state.items)
        result.append(QVariantMap{{QStringLiteral("position"), item.position},
                                  {QStringLiteral("title"), item.title},
                                  {QStringLiteral("artist"), item.artist},
                                  {QStringLiteral("duration"), item.duration.value_or(-1.0)}});
    return result;
}

void QueueManager::setState(const QueueState &state)
{
    // The comparison includes the items, so reading the same list again emits nothing.
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

void QueueManager::setCanRaise(bool can)
{
    if (m_canRaise == can)
        return;
    m_canRaise = can;
    Q_EMIT canRaiseChanged();
}

void QueueManager::raise()
{
    if (m_canRaise && m_players)
        m_players->raise(m_raisePlayer, [] {});
}

void QueueManager::refresh(const std::optional<QString> &playerId)
{
    // Counted up even when no player is given, so a late answer about an earlier player cannot
    // change m_canRaise.
    const quint64 ask = ++m_raiseAsk;
    if (playerId && !playerId->isEmpty() && m_players && m_players->isRunning(*playerId)) {
        // Another player's permission is withdrawn until the new answer comes; for the same player
        // it stays, so the property does not flip off and on at each refresh.
        if (m_raisePlayer != *playerId)
            setCanRaise(false);
        m_raisePlayer = *playerId;
        QPointer<QueueManager> self(this);
        m_players->canRaise(*playerId, [self, ask](bool can) {
            if (self && self->m_raiseAsk == ask)
                self->setCanRaise(can);
        });
    } else {
        m_raisePlayer.clear();
        setCanRaise(false);
    }
    if (!playerId || playerId->isEmpty() || !m_players || !m_players->isRunning(*playerId)) {
        ++m_generation; // a read under way for another player no longer counts
        m_fetching = false;
        setState({QueueState::Kind::unavailable, {}, {}, {}});
        return;
    }
    // A different player passes this test, and the new generation below makes the read under way
    // for the old one stale.
    if (m_fetching && m_fetchingPlayer == *playerId)
        return; // one read at a time: this one is dropped, not queued
    m_fetching = true;
    m_fetchingPlayer = *playerId;
    const quint64 generation = ++m_generation;
    // A list shown stays on screen while it is read again; another player's list does not.
    if (m_state.kind != QueueState::Kind::loaded || m_listPlayer != *playerId)
        setState({QueueState::Kind::loading, {}, {}, {}});
    read(*playerId, generation);
}

void QueueManager::read(const QString &playerId, quint64 generation)
{
    QPointer<QueueManager> self(this);
    m_players->trackList(playerId, [self, playerId, generation](std::optional<MprisPlayers::TrackList> list) {
        // By the time of the answer the manager may be gone or a newer refresh may have begun. A
        // stale answer must leave m_fetching alone, since it then belongs to the newer read.
        if (!self || self->m_generation != generation)
            return;
        if (!list || list->trackIds.isEmpty()) {
            self->finish(playerId, generation, std::nullopt);
            return;
        }
        const int total = int(list->trackIds.size());
        // indexOf gives -1 for an id not in the list, which the added 1 turns into 0.
        const int current = int(list->trackIds.indexOf(list->currentTrackId)) + 1; // 0 when unknown
        const QueueWindow window = QueueWindow::around(total, list->currentTrackId.isEmpty() ? 0 : current);
        // Positions count from 1 but mid counts from 0: the window 40 to 159 takes 120 ids from
        // index 39.
        const QStringList ids = list->trackIds.mid(window.first - 1, window.last - window.first + 1);
        const std::optional<QString> playlist =
            list->playlist && !list->playlist->isEmpty() ? list->playlist : std::nullopt;
        self->m_players->tracksMetadata(
            playerId, ids,
            [self, playerId, generation, ids, window, current, playlist](std::optional<QList<QVariantMap>> rows) {
                if (!self || self->m_generation != generation)
                    return;
                if (!rows) {
                    self->finish(playerId, generation, std::nullopt);
                    return;
                }
                QueueState loaded{QueueState::Kind::loaded, playlist, {}, {}};
                // Rows are paired with ids by index, so they must come in the order asked for.
                // With window.first 40, the row at k = 2 is position 42 even if the one at k = 1
                // was skipped; a shorter answer just ends the loop early.
                for (qsizetype k = 0; k < ids.size() && k < rows->size(); ++k) {
                    const QVariantMap &row = rows->at(k);
                    if (row.isEmpty())
                        continue; // a track gone meanwhile keeps its place
                    loaded.items.append({window.first + int(k), text(row.value(QStringLiteral("xesam:title"))),
                                         text(row.value(QStringLiteral("xesam:artist"))),
                                         lengthSeconds(row.value(QStringLiteral("mpris:length"))), ids.at(k)});
                }
                if (current >= 1)
                    loaded.currentPosition = current;
                // A list with no usable rows is reported as a failure, which keeps the rule that a
                // loaded state has items.
                self->finish(playerId, generation,
                             loaded.items.isEmpty() ? std::nullopt : std::optional<QueueState>(loaded));
            });
    });
}

void QueueManager::finish(const QString &playerId, quint64 generation, std::optional<QueueState> result)
{
    if (generation != m_generation)
        return;
    m_fetching = false;
    if (result) {
        // Set before setState, because a listener to stateChanged may call play, which sends its
        // request to m_listPlayer.
        m_listPlayer = playerId;
        setState(*result);
    } else if (m_state.kind != QueueState::Kind::loaded || m_listPlayer != playerId) {
        setState({QueueState::Kind::unavailable, {}, {}, {}});
    }
}

void QueueManager::play(const QueueItem &item, std::function<void()> completion)
{
    if (m_state.kind != QueueState::Kind::loaded || !m_players) {
        // Without a list there is no track id to ask for.
        if (completion)
            completion();
        return;
    }
    // Changing a copy lets setState compare and announce it. The copy also shares the storage of
    // the items, so an item that refers into m_state.items stays valid through the assignment.
    QueueState marked = m_state;
    marked.currentPosition = item.position;
    setState(marked);
    QPointer<QueueManager> self(this);
    m_players->goTo(m_listPlayer, item.trackId, [self, completion = std::move(completion)] {
        if (self && completion)
            completion();
    });
}

void QueueManager::play(int position)
{
    // Looked up by position and not by index, since positions begin at window.first and can have
    // gaps. For a position not in the list nothing is asked and played is not emitted.
    const auto it = std::find_if(m_state.items.cbegin(), m_state.items.cend(),
                                 [position](const QueueItem &item) { return item.position == position; });
    if (it == m_state.items.cend())
        return;
    QPointer<QueueManager> self(this);
    play(*it, [self] {
        if (self)
            Q_EMIT self->played();
    });
}
