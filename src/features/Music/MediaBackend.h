#pragma once

#include "MediaSnapshot.h"

#include <QImage>
#include <QString>
#include <functional>

// The five transport commands.
enum class MediaCommand { togglePlayPause, play, pause, nextTrack, previousTrack };

// A source of now-playing state. The model installs one, calls start() once, and stop() when it
// replaces it or quits. Our back ends call both handlers on the thread that called start().
class MediaBackend {
public:
    using UpdateHandler = std::function<void(const MediaSnapshot &)>;
    using FailureHandler = std::function<void()>;
    // Loads the picture behind an artwork address and hands it to `done` on the main thread,
    // later or before it returns; a null image when there is none.
    using ArtworkFetch = std::function<void(const QString &url, std::function<void(QImage)> done)>;

    virtual ~MediaBackend() = default;

    virtual QString name() const = 0;
    virtual void start(UpdateHandler onUpdate, FailureHandler onFailure) = 0;
    // Stops watching the player; nothing is delivered afterwards.
    virtual void stop() = 0;
    virtual void send(MediaCommand command) = 0;
    virtual void seek(double seconds) = 0;
    // Asks for an immediate refresh; returns at once. A back end that streams does nothing.
    virtual void nudge() = 0;
    // The screens or the system sleep: a back end that polls stops until wake(), which
    // refreshes at once. A back end that only listens does nothing.
    virtual void sleep() {}
    virtual void wake() {}
};
