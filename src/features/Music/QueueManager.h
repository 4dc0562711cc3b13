#pragma once

#include "MprisPlayers.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QVariantList>
#include <memory>
#include <optional>

// One entry of the player's queue. `position` counts from 1 in the player's track list and is
// the entry's identity; `trackId` is what the player is asked to play.
struct QueueItem {
    int position = 0;
    QString title;
    QString artist;
    std::optional<double> duration; // seconds
    QString trackId;
    bool operator==(const QueueItem &) const = default;
};

struct QueueState {
    enum class Kind { loaded, idle, loading, unavailable };
    Kind kind = Kind::idle;
    std::optional<QString> playlist;
    QList<QueueItem> items; // loaded: never empty, in track-list order
    std::optional<int> currentPosition;
    bool operator==(const QueueState &) const = default;
};

// The first and last position (from 1) of the part of a track list that is read: all of it up
// to 120 tracks; otherwise 120 tracks from 10 before the current one, moved back so they end
// at the last track. `current` is 0 when unknown.
struct QueueWindow {
    int first = 1;
    int last = 0;
    static QueueWindow around(int total, int current);
    static constexpr int kSize = 120;
    static constexpr int kBefore = 10;
};

// The playing player's queue from its MPRIS track list, around the current track, and playing
// an entry of it. A player without a track list (or none) keeps its queue private: the state
// is unavailable. One read at a time per player; a list already shown stays while it is read
// again, and stays when that read fails.
class QueueManager : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Reached through MusicManager.queue")
    Q_PROPERTY(Status status READ status NOTIFY stateChanged)
    Q_PROPERTY(QString playlist READ playlist NOTIFY stateChanged)
    // [{position, title, artist, duration (seconds, -1 when unknown)}]
    Q_PROPERTY(QVariantList items READ items NOTIFY stateChanged)
    Q_PROPERTY(int currentPosition READ currentPosition NOTIFY stateChanged) // -1: none
    // The player last read can bring its window forward.
    Q_PROPERTY(bool canRaise READ canRaise NOTIFY canRaiseChanged)

public:
    enum Status { Loaded, Idle, Loading, Unavailable };
    Q_ENUM(Status)

    // Without players every queue is unavailable.
    explicit QueueManager(std::shared_ptr<MprisPlayers> players, QObject *parent = nullptr);

    // Reads the queue of the player with this desktop-entry id.
    void refresh(const std::optional<QString> &playerId);
    Q_INVOKABLE void refresh(const QString &playerId)
    {
        refresh(playerId.isEmpty() ? std::nullopt : std::optional(playerId));
    }
    // Marks the entry current at once and asks the player to play it; `completion` runs when
    // the player has answered (or did not).
    void play(const QueueItem &item, std::function<void()> completion);
    // The entry at `position` of the list shown; `played` follows the player's answer.
    Q_INVOKABLE void play(int position);

    const QueueState &state() const { return m_state; }
    Status status() const { return Status(int(m_state.kind)); }
    QString playlist() const { return m_state.playlist.value_or(QString()); }
    QVariantList items() const;
    int currentPosition() const { return m_state.currentPosition.value_or(-1); }
    bool isFetching() const { return m_fetching; }
    bool canRaise() const { return m_canRaise; }
    // Brings the window of the player last read forward, where it can.
    Q_INVOKABLE void raise();

Q_SIGNALS:
    void stateChanged();
    void played();
    void canRaiseChanged();

private:
    void read(const QString &playerId, quint64 generation);
    void finish(const QString &playerId, quint64 generation, std::optional<QueueState> result);
    void setState(const QueueState &state);

    std::shared_ptr<MprisPlayers> m_players;
    QueueState m_state;
    QString m_listPlayer; // whose list `m_state` shows when loaded
    QString m_fetchingPlayer; // whose list is being read
    bool m_fetching = false;
    quint64 m_generation = 0;
    // Whose window `raise()` brings forward, asked again on each refresh.
    QString m_raisePlayer;
    bool m_canRaise = false;
    quint64 m_raiseAsk = 0;
    void setCanRaise(bool can);
};
