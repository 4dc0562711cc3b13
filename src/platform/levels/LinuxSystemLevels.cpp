/*
 * Mirrors the default sink's volume and mute into m_volume, and passes mute and volume requests on
 * to the sound server. A sink, default or connection change runs refreshVolume, which announces
 * only a real difference; the setters leave the mirror alone, so a change shows up once the server
 * reports it. Brightness goes straight to Backlight, where hasBrightness() has to find a device
 * before brightness() can read one.
 */
#include "LinuxSystemLevels.h"

#include "AudioServer.h"

#include <QMetaObject>

#include <algorithm>

LinuxSystemLevels::LinuxSystemLevels(AudioServer &audio, QString backlightRoot, QObject *parent)
    : SystemLevels(parent), m_audio(audio), m_backlight(std::move(backlightRoot))
{
    connect(&audio, &AudioServer::sinksChanged, this, &LinuxSystemLevels::refreshVolume);
    connect(&audio, &AudioServer::defaultsChanged, this, &LinuxSystemLevels::refreshVolume);
    connect(&audio, &AudioServer::connectedChanged, this, &LinuxSystemLevels::refreshVolume);
    // Connected after refreshVolume, so listeners of this signal find the volume already updated.
    connect(&audio, &AudioServer::connectedChanged, this, &SystemLevels::soundServerChanged);
    refreshVolume();
}

bool LinuxSystemLevels::hasSoundServer() const
{
    return m_audio.isConnected();
}

LinuxSystemLevels::~LinuxSystemLevels() = default;

void LinuxSystemLevels::refreshVolume()
{
    std::optional<OutputVolume> volume;
    if (const auto sink = m_audio.defaultSink())
        volume = OutputVolume{sink->volume, sink->muted};
    if (volume == m_volume)
        return;
    m_volume = volume;
    Q_EMIT outputVolumeChanged();
}

void LinuxSystemLevels::refuseLater(Completion completion)
{
    // Queued, so the caller never gets its completion before the setter returns; it is dropped if
    // this object is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [completion = std::move(completion)] {
            if (completion)
                completion(false);
        },
        Qt::QueuedConnection);
}

void LinuxSystemLevels::setMuted(bool muted, Completion completion)
{
    const auto sink = m_audio.defaultSink();
    if (!sink)
        return refuseLater(std::move(completion));
    m_audio.setSinkMute(sink->name, muted, std::move(completion));
}

void LinuxSystemLevels::setOutputVolume(int percent, Completion completion)
{
    const auto sink = m_audio.defaultSink();
    if (!sink)
        return refuseLater(std::move(completion));
    // 35 becomes 0.35, and 150 is held to 1.0.
    m_audio.setSinkVolume(sink->name, std::clamp(percent, 0, 100) / 100.0, std::move(completion));
}

bool LinuxSystemLevels::hasBrightness()
{
    return m_backlight.find();
}

std::optional<float> LinuxSystemLevels::brightness()
{
    return m_backlight.read();
}
