#pragma once

#include <QMetaType>
#include <QObject>

// The now-playing record; the shell reads only whether the player reports playback.
struct MediaSnapshot {
    Q_GADGET
    Q_PROPERTY(bool isPlaying MEMBER isPlaying)
public:
    bool isPlaying = false;

    friend bool operator==(const MediaSnapshot &, const MediaSnapshot &) = default;
};
Q_DECLARE_METATYPE(MediaSnapshot)
