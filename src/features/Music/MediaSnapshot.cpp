/*
 * Builds the shared empty snapshot, and the track key, in which a missing title or artist counts
 * as empty.
 */
#include "MediaSnapshot.h"

#include "Clock.h"

const MediaSnapshot &MediaSnapshot::empty()
{
    static const MediaSnapshot value = [] {
        MediaSnapshot snapshot;
        snapshot.timestamp = Clock::system().now();
        return snapshot;
    }();
    return value;
}

QString MediaSnapshot::trackKey() const
{
    return title.value_or(QString()) + QChar(0x0001) + artist.value_or(QString());
}
