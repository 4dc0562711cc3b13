#pragma once

#include "ArtworkDelivery.h"
#include "MediaBackend.h"
#include "MprisPlayers.h"
#include "Scheduler.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class Clock;

// The fallback media back end: it polls the two players it knows — Spotify and the desktop's
// music player — every 3 s and whenever one of them announces a change, one poll at a time
// (a trigger during a poll is dropped), and shows the first that plays, else the first that
// answered. Artwork is fetched once per track identity, after the snapshot went out, so a slow
// download never holds the poll; an address that comes later for the same track is fetched
// then. Commands go to the player shown (or the first running one) and are followed by a poll
// 0.2 s later. The 3 s timer runs only while one of the two players runs (a player appearing is
// a change) and not while the screens sleep.
class MprisPollingBackend final : public QObject, public MediaBackend {
    Q_OBJECT
public:
    // The players, in the order of preference, by desktop-entry id. An empty id: no such player.
    struct Players {
        QString spotify = QStringLiteral("spotify");
        QString music; // the desktop's default handler for audio files
    };

    MprisPollingBackend(std::shared_ptr<MprisPlayers> players, Players ids, ArtworkFetch artwork, Scheduler &scheduler,
                        Clock &clock, QObject *parent = nullptr);
    ~MprisPollingBackend() override;

    QString name() const override { return QStringLiteral("mpris-polling"); }
    void start(UpdateHandler onUpdate, FailureHandler onFailure) override;
    // A poll under way still delivers once.
    void stop() override;
    void send(MediaCommand command) override;
    void seek(double seconds) override;
    void nudge() override { poll(); }
    void sleep() override;
    void wake() override;

    // The desktop's music player changed (or became known): asked from the next poll on, which
    // starts now when the back end runs. An empty id: none.
    void setMusicPlayer(const QString &id);
    // Keeps `claim` (a claim on change notices) until the back end is gone.
    void hold(std::shared_ptr<void> claim) { m_claim = std::move(claim); }

    bool isPolling() const { return m_polling; }
    bool isTicking() const { return m_timer.isActive(); }
    // The id of the player the last poll chose; empty when none.
    QString current() const { return m_current; }

    // One player's answer: the snapshot and the artwork address. Nothing when the player is
    // stopped or has no track.
    struct Answer {
        MediaSnapshot snapshot;
        QString artworkUrl;
    };
    static std::optional<Answer> answerFrom(const QVariantMap &properties, const QString &playerId,
                                            const QDateTime &now);
    // Seconds from a D-Bus number of microseconds (any numeric type, or a decimal text with a
    // point or a comma); nothing for anything else, for a negative or non-finite value.
    static std::optional<double> secondsFromMicros(const QVariant &value);

    static constexpr double kPollSeconds = 3.0;
    static constexpr double kRepollSeconds = 0.2;

private:
    void poll();
    void ask(int index, quint64 generation, std::optional<Answer> fallback);
    void finish(std::optional<Answer> choice);
    void repollLater();
    void armTimer();
    QString target() const;

    std::shared_ptr<MprisPlayers> m_players;
    Players m_ids;
    Scheduler &m_scheduler;
    Clock &m_clock;
    UpdateHandler m_onUpdate;
    ArtworkDelivery m_artwork;
    TaskHandle m_timer;
    TaskHandle m_repoll;
    QMetaObject::Connection m_changes;
    bool m_polling = false;
    bool m_stopped = false;
    bool m_asleep = false;
    quint64 m_pollGeneration = 0;
    QString m_current;
    // Last, so its notices end before anything else of the back end goes.
    std::shared_ptr<void> m_claim;
};
