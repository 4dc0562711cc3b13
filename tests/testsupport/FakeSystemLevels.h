#pragma once

#include "SystemLevels.h"

#include <QList>

// Levels a test sets by hand. Setting the volume announces it, as the sound server's events
// do; brightness is only read when asked, as the backlight is.
class FakeSystemLevels final : public SystemLevels {
public:
    bool hasSoundServer() const override { return m_soundServer; }
    std::optional<OutputVolume> outputVolume() const override { return m_volume; }
    void setMuted(bool muted, Completion completion) override { muteRequests.append({muted, std::move(completion)}); }
    void setOutputVolume(int percent, Completion completion) override
    {
        volumeRequests.append({percent, std::move(completion)});
    }
    bool hasBrightness() override
    {
        ++brightnessLookups;
        return backlightPresent;
    }
    std::optional<float> brightness() override
    {
        ++brightnessReads;
        return backlightPresent ? currentBrightness : std::nullopt;
    }

    // The sound server answers (the default) or has gone, which also takes the output away.
    void setSoundServer(bool answers)
    {
        m_soundServer = answers;
        if (!answers)
            m_volume.reset();
        Q_EMIT soundServerChanged();
        Q_EMIT outputVolumeChanged();
    }

    // Sets the output volume (nothing: no output) and announces it.
    void setVolume(std::optional<OutputVolume> volume)
    {
        m_volume = volume;
        Q_EMIT outputVolumeChanged();
    }

    struct MuteRequest {
        bool muted;
        Completion completion;
    };
    QList<MuteRequest> muteRequests;
    struct VolumeRequest {
        int percent;
        Completion completion;
    };
    QList<VolumeRequest> volumeRequests;
    // Connections to outputVolumeChanged: how many listen to the output.
    int volumeListeners() const { return receivers(SIGNAL(outputVolumeChanged())); }
    bool backlightPresent = false;
    std::optional<float> currentBrightness;
    int brightnessLookups = 0;
    int brightnessReads = 0;

private:
    bool m_soundServer = true;
    std::optional<OutputVolume> m_volume;
};
