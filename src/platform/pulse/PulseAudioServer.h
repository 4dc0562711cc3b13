#pragma once

#include "AudioServer.h"

#include <memory>

class Scheduler;

// The sound server through libpulse (PulseAudio, or PipeWire through pipewire-pulse): one
// context on libpulse's threaded main loop. Its callbacks run on that loop's thread and hand
// copies to the main thread; nothing on the main thread waits for the server. Connects at
// construction and, when the server is missing or goes away, tries again after a pause that
// doubles up to a minute. Completions still pending when the object dies are dropped.
class PulseAudioServer final : public AudioServer {
    Q_OBJECT

public:
    explicit PulseAudioServer(Scheduler &scheduler, QObject *parent = nullptr);
    ~PulseAudioServer() override;

    void setSinkMute(const QString &sinkName, bool muted, Completion completion) override;
    void setSinkVolume(const QString &sinkName, double level, Completion completion) override;
    void setDefaultSink(const QString &sinkName, Completion completion) override;
    void setDefaultSource(const QString &sourceName, Completion completion) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
