#pragma once

#include "MprisPlayers.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <deque>

// MPRIS players a test describes. Calls are journaled ("properties spotify", "command spotify 2",
// "setPosition spotify 42.5", "trackList vlc", "metadata vlc 3", "goTo vlc /t/7", "canRaise mpv",
// "raise mpv") and answered only when the test says so (answerNext, answerAll), as the bus answers later.
// Header only: link the music feature to use it.
class FakeMprisPlayers final : public MprisPlayers {
public:
    QSet<QString> running;
    QHash<QString, QVariantMap> state; // id → player properties; absent: no answer
    QHash<QString, MprisPlayers::TrackList> lists; // id → track list; absent: none
    QHash<QString, QVariantMap> trackMetadata; // track id → metadata
    QSet<QString> raisable; // ids whose CanRaise is true
    bool metadataFails = false;
    QStringList calls;

    bool isRunning(const QString &id) const override { return running.contains(id); }

    void properties(const QString &id, PropertiesDone done) override
    {
        calls << QStringLiteral("properties ") + id;
        m_pending.push_back([this, id, done] {
            const auto it = state.constFind(id);
            done(running.contains(id) && it != state.constEnd() ? std::optional<QVariantMap>(*it) : std::nullopt);
        });
    }
    void command(const QString &id, MediaCommand command, Done done) override
    {
        calls << QStringLiteral("command %1 %2").arg(id).arg(int(command));
        m_pending.push_back(std::move(done));
    }
    void setPosition(const QString &id, double seconds, Done done) override
    {
        calls << QStringLiteral("setPosition %1 %2").arg(id).arg(seconds);
        m_pending.push_back(std::move(done));
    }
    void trackList(const QString &id, TrackListDone done) override
    {
        calls << QStringLiteral("trackList ") + id;
        m_pending.push_back([this, id, done] {
            const auto it = lists.constFind(id);
            done(it != lists.constEnd() ? std::optional<TrackList>(*it) : std::nullopt);
        });
    }
    void tracksMetadata(const QString &id, const QStringList &trackIds, MetadataDone done) override
    {
        calls << QStringLiteral("metadata %1 %2").arg(id).arg(trackIds.size());
        m_pending.push_back([this, trackIds, done] {
            if (metadataFails) {
                done(std::nullopt);
                return;
            }
            QList<QVariantMap> rows;
            for (const QString &track : trackIds)
                rows.append(trackMetadata.value(track));
            done(rows);
        });
    }
    void goTo(const QString &id, const QString &trackId, Done done) override
    {
        calls << QStringLiteral("goTo %1 %2").arg(id, trackId);
        m_pending.push_back(std::move(done));
    }

    void canRaise(const QString &id, std::function<void(bool)> done) override
    {
        calls << QStringLiteral("canRaise ") + id;
        m_pending.push_back([this, id, done] { done(running.contains(id) && raisable.contains(id)); });
    }
    void raise(const QString &id, Done done) override
    {
        calls << QStringLiteral("raise ") + id;
        m_pending.push_back(std::move(done));
    }

    // Announces a change of the player with these ids.
    void announce(const QStringList &ids) { Q_EMIT changed(ids); }

    int pendingCount() const { return int(m_pending.size()); }
    // Answers the oldest call; false when none waits.
    bool answerNext()
    {
        if (m_pending.empty())
            return false;
        auto answer = std::move(m_pending.front());
        m_pending.pop_front();
        if (answer)
            answer();
        return true;
    }
    // Answers every call, also those the answers lead to.
    void answerAll()
    {
        while (answerNext()) {}
    }

private:
    std::deque<std::function<void()>> m_pending;
};
