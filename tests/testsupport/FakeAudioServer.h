#pragma once

#include "AudioServer.h"

#include <QList>

// A sound server whose state a test sets by hand. Change requests are recorded and answered
// when the test says, as a real server answers later.
class FakeAudioServer final : public AudioServer {
public:
    struct MuteRequest {
        QString sink;
        bool muted;
        Completion completion;
    };
    struct VolumeRequest {
        QString sink;
        double level;
        Completion completion;
    };
    enum class Side { sink, source };
    struct DefaultRequest {
        Side side;
        QString name;
        Completion completion;
    };

    using AudioServer::removeSink;
    using AudioServer::removeSource;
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
    void setSinkVolume(const QString &sinkName, double level, Completion completion) override
    {
        volumeRequests.append({sinkName, level, std::move(completion)});
    }
    void setDefaultSink(const QString &sinkName, Completion completion) override
    {
        defaultRequests.append({Side::sink, sinkName, std::move(completion)});
    }
    void setDefaultSource(const QString &sourceName, Completion completion) override
    {
        defaultRequests.append({Side::source, sourceName, std::move(completion)});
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

    // Answers the oldest request for a default; a granted one becomes the default.
    void answerDefault(bool ok)
    {
        DefaultRequest request = defaultRequests.takeFirst();
        if (ok) {
            if (request.side == Side::sink)
                setDefaults(request.name, defaultSourceName());
            else
                setDefaults(defaultSinkName(), request.name);
        }
        if (request.completion)
            request.completion(ok);
    }

    // How many connections each change signal has: what listens to this server.
    int sinkListeners() const { return receivers(SIGNAL(sinksChanged())); }
    int sourceListeners() const { return receivers(SIGNAL(sourcesChanged())); }
    int defaultsListeners() const { return receivers(SIGNAL(defaultsChanged())); }

    QList<MuteRequest> muteRequests;
    QList<VolumeRequest> volumeRequests;
    QList<DefaultRequest> defaultRequests;
};
