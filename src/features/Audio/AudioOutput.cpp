/*
 * Keeps a cached list of playable outputs and the default one, refreshed whenever the server
 * reports a change. Choosing an output only sends a request; the cache follows once the server's
 * signal leads back to enumerate().
 */
#include "AudioOutput.h"

#include "AudioServer.h"

#include <algorithm>
#include <limits>

AudioOutput::AudioOutput(AudioServer &audio, QObject *parent) : QObject(parent), m_audio(audio) {}

AudioOutput::~AudioOutput() = default;

void AudioOutput::warmUp()
{
    if (m_installed)
        return;
    // Set before enumerate(), whose signal can make a listener call devices() and so come back
    // here; the flag stops a second round and double connections.
    m_installed = true;
    enumerate();
    connect(&m_audio, &AudioServer::sinksChanged, this, &AudioOutput::enumerate);
    connect(&m_audio, &AudioServer::defaultsChanged, this, &AudioOutput::enumerate);
}

QList<AudioOutput::Device> AudioOutput::devices()
{
    warmUp();
    return m_devices;
}

QVariantList AudioOutput::deviceRows()
{
    QVariantList rows;
    for (const Device &d : devices())
        rows.append(QVariantMap{{QStringLiteral("deviceId"), qint64(d.id)},
                                {QStringLiteral("name"), d.name},
                                {QStringLiteral("current"), m_default == d.id}});
    return rows;
}

void AudioOutput::enumerate()
{
    QList<Device> devices;
    for (const AudioDevice &sink : m_audio.sinks())
        if (sink.channels > 0 && !sink.description.isEmpty())
            devices.append({sink.index, sink.description});
    const auto current = AudioDevices::defaultId(m_audio, AudioDevices::Scope::output);
    // The default is compared too, since it decides which row is current even when the devices
    // stay the same.
    if (devices == m_devices && current == m_default)
        return;
    // Both members are stored before the signal, so listeners read the new state.
    m_devices = std::move(devices);
    m_default = current;
    Q_EMIT devicesChanged();
}

void AudioOutput::select(qint64 deviceId)
{
    // Checked before the narrowing cast, where 4294967296 would wrap to 0 and could name another
    // device.
    if (deviceId < 0 || deviceId > std::numeric_limits<quint32>::max())
        return;
    // Looks only at the cached list, so before warmUp() no id is accepted.
    const bool listed =
        std::any_of(m_devices.begin(), m_devices.end(), [&](const Device &d) { return d.id == deviceId; });
    if (listed)
        AudioDevices::makeDefault(m_audio, AudioDevices::Scope::output, quint32(deviceId), {});
}
