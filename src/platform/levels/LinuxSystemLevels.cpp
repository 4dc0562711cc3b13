#include "LinuxSystemLevels.h"

#include "AudioServer.h"

#include <QMetaObject>

LinuxSystemLevels::LinuxSystemLevels(AudioServer &audio, QString backlightRoot, QObject *parent)
    : SystemLevels(parent), m_audio(audio), m_backlight(std::move(backlightRoot))
{
    connect(&audio, &AudioServer::sinksChanged, this, &LinuxSystemLevels::refreshVolume);
    connect(&audio, &AudioServer::defaultsChanged, this, &LinuxSystemLevels::refreshVolume);
    connect(&audio, &AudioServer::connectedChanged, this, &LinuxSystemLevels::refreshVolume);
    refreshVolume();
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

void LinuxSystemLevels::setMuted(bool muted, Completion completion)
{
    const auto sink = m_audio.defaultSink();
    if (!sink) {
        QMetaObject::invokeMethod(
            this, [completion = std::move(completion)] { if (completion) completion(false); },
            Qt::QueuedConnection);
        return;
    }
    m_audio.setSinkMute(sink->name, muted, std::move(completion));
}

bool LinuxSystemLevels::hasBrightness()
{
    return m_backlight.find();
}

std::optional<float> LinuxSystemLevels::brightness()
{
    return m_backlight.read();
}
