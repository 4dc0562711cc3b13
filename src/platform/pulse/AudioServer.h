#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// One output (sink) or input (source) of the sound server, as last reported.
struct AudioDevice {
    quint32 index = 0;
    // The server's key for the device; stable while the device exists.
    QString name;
    QString description;
    // The loudest channel, 1.0 being the device's normal level; may exceed 1 (amplified).
    float volume = 0;
    bool muted = false;
    // Sources only: the monitor of an output rather than a real input.
    bool isMonitor = false;
    // Channels of the device's sample format.
    int channels = 0;

    friend bool operator==(const AudioDevice &, const AudioDevice &) = default;
};

// The sound server as the program sees it: its outputs, inputs and defaults, mirrored from
// the server's change events, so reading them on the main thread costs no round trip.
// Changes are requested with a completion that always comes back later on the main thread,
// exactly once (false when the server refused or went away). Signals fire only on real change.
class AudioServer : public QObject {
    Q_OBJECT

public:
    using Completion = std::function<void(bool ok)>;

    explicit AudioServer(QObject *parent = nullptr);
    ~AudioServer() override;

    bool isConnected() const { return m_connected; }
    const QList<AudioDevice> &sinks() const { return m_sinks; }
    const QList<AudioDevice> &sources() const { return m_sources; }
    QString defaultSinkName() const { return m_defaultSink; }
    QString defaultSourceName() const { return m_defaultSource; }
    // Nothing when no default is named or the named device is not (yet) listed.
    std::optional<AudioDevice> defaultSink() const;
    std::optional<AudioDevice> defaultSource() const;

    virtual void setSinkMute(const QString &sinkName, bool muted, Completion completion) = 0;
    // Sets every channel so that the loudest is `level` (1.0 = normal), keeping the balance.
    virtual void setSinkVolume(const QString &sinkName, double level, Completion completion) = 0;
    // Makes the named device the server's default output or input.
    virtual void setDefaultSink(const QString &sinkName, Completion completion) = 0;
    virtual void setDefaultSource(const QString &sourceName, Completion completion) = 0;

Q_SIGNALS:
    void connectedChanged();
    void sinksChanged();
    void sourcesChanged();
    void defaultsChanged();

protected:
    // Losing the server forgets every device and default.
    void setConnected(bool connected);
    void replaceSinks(const QList<AudioDevice> &sinks);
    void replaceSources(const QList<AudioDevice> &sources);
    // Adds the device or replaces the one with the same index.
    void updateSink(const AudioDevice &sink);
    void updateSource(const AudioDevice &source);
    void removeSink(quint32 index);
    void removeSource(quint32 index);
    void setDefaults(const QString &sinkName, const QString &sourceName);

private:
    bool m_connected = false;
    QList<AudioDevice> m_sinks;
    QList<AudioDevice> m_sources;
    QString m_defaultSink;
    QString m_defaultSource;
};
