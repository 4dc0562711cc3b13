#pragma once

#include "MediaBackend.h"

#include <QImage>
#include <memory>
#include <optional>
#include <utility>

// Puts the picture behind a snapshot's artwork address on what a back end shows. Every snapshot
// goes out at once, its address taken off, with the picture of its artworkID when that is the
// one fetched last. An address is fetched when it comes with another artworkID (a failure
// counts as fetched), after its snapshot went out; the picture then goes out again on the latest
// snapshot if that still has this artworkID. One fetch runs at a time: addresses that come
// meanwhile leave only the newest waiting, fetched when the running one ends unless it is the
// running one's artworkID. A snapshot without an address leaves the last picture as it is, so a
// track whose address comes later is fetched then, and one seen again after an address-less one
// gets its picture back. Once stopped or destroyed, nothing is fetched and no late picture goes
// out.
class ArtworkDelivery {
public:
    ArtworkDelivery(MediaBackend::ArtworkFetch fetch, MediaBackend::UpdateHandler update);
    ~ArtworkDelivery();
    ArtworkDelivery(const ArtworkDelivery &) = delete;
    ArtworkDelivery &operator=(const ArtworkDelivery &) = delete;

    void show(MediaSnapshot snapshot);
    // The next address is fetched even when it is the last one's.
    void forget();
    void stop();

private:
    struct State {
        MediaBackend::ArtworkFetch fetch;
        MediaBackend::UpdateHandler update;
        std::optional<QString> key; // the artworkID whose address was fetched last
        QImage picture; // its picture; null while loading and when there is none
        std::optional<MediaSnapshot> shown;
        bool fetching = false;
        // The newest address asked for while a fetch runs, with its artworkID.
        std::optional<std::pair<QString, std::optional<QString>>> waiting;
        bool stopped = false;
    };
    static void request(const std::shared_ptr<State> &state, const QString &url, const std::optional<QString> &key);
    // Shared with the fetches under way, which hold it weakly: an answer after the owner is gone
    // finds nothing.
    std::shared_ptr<State> m_state;
};
