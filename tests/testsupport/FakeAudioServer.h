#pragma once

#include "AudioServer.h"

#include <QList>

// A sound server whose state a test sets by hand. Mute requests are recorded and answered
// when the test says, as a real server answers later.
class FakeAudioServer final : public AudioServer {
public:
    struct MuteRequest {
        QString sink;
        bool muted;
        Completion completion;
    };

    using AudioServer::removeSink;
    using AudioServer::replaceSinks;
    using AudioServer::replaceSources;
    using AudioServer::setConnected;
    using AudioServer::setDefaults;
    using AudioServer::updateSink;
    using AudioServer::updateSource;

    void setSinkMute(const QString &sinkName, bool muted, Completion completion) override
    {
        muteRequests.append({sinkName, muted, std::move(completion)});
    }

    // Answers the oldest request; a granted one also changes the sink, as the server would.
    void answerMute(bool ok)
    {
        MuteRequest request = muteRequests.takeFirst();
        if (ok) {
            for (AudioDevice sink : sinks())
                if (sink.name == request.sink) {
                    sink.muted = request.muted;
                    updateSink(sink);
                }
        }
        request.completion(ok);
    }

    QList<MuteRequest> muteRequests;
};
