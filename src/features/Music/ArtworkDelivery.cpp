#include "ArtworkDelivery.h"

#include <utility>

ArtworkDelivery::ArtworkDelivery(MediaBackend::ArtworkFetch fetch, MediaBackend::UpdateHandler update)
    : m_state(std::make_shared<State>())
{
    m_state->fetch = std::move(fetch);
    m_state->update = std::move(update);
}

ArtworkDelivery::~ArtworkDelivery()
{
    // A show() still running (its update handler destroyed the owner) holds the state.
    m_state->stopped = true;
}

void ArtworkDelivery::show(MediaSnapshot snapshot)
{
    // Held, not borrowed: the update handler may destroy the owner.
    const std::shared_ptr<State> state = m_state;
    const QString url = std::exchange(snapshot.artworkUrl, QString());
    const std::optional<QString> key = snapshot.artworkID;
    bool fetch = false;
    if (key && key == state->key) {
        snapshot.artwork = state->picture;
    } else if (!url.isEmpty()) {
        // The key is taken before the fetch, so a failing picture is not asked for again.
        state->key = key;
        state->picture = QImage();
        fetch = true;
    }
    state->shown = snapshot;
    if (state->update)
        state->update(snapshot);
    // After the snapshot went out, so a picture that answers at once follows it.
    if (fetch)
        request(state, url, key);
}

void ArtworkDelivery::request(const std::shared_ptr<State> &state, const QString &url,
                              const std::optional<QString> &key)
{
    if (state->stopped || !state->fetch)
        return;
    // A player may change its address many times a second; downloads must not pile up.
    if (state->fetching) {
        state->waiting.emplace(url, key);
        return;
    }
    state->fetching = true;
    state->fetch(url, [weak = std::weak_ptr<State>(state), key](QImage image) {
        const std::shared_ptr<State> state = weak.lock();
        if (!state)
            return;
        // Still fetching while the picture goes out: an address the update brings waits too.
        if (state->key == key) {
            state->picture = image;
            if (!image.isNull() && !state->stopped && state->shown && state->shown->artworkID == key) {
                MediaSnapshot withArtwork = *state->shown;
                withArtwork.artwork = image;
                state->shown = withArtwork;
                if (state->update)
                    state->update(withArtwork);
            }
        }
        state->fetching = false;
        if (const auto next = std::exchange(state->waiting, std::nullopt); next && next->second != key)
            request(state, next->first, next->second);
    });
}

void ArtworkDelivery::forget()
{
    m_state->key.reset();
    m_state->waiting.reset();
    m_state->picture = QImage();
}

void ArtworkDelivery::stop()
{
    m_state->stopped = true;
}
