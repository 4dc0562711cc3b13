#pragma once

#include "Backlight.h"
#include "SystemLevels.h"

class AudioServer;

// Volume and mute of the sound server's default output (from its mirrored state, so a read
// is free), brightness from the display backlight.
class LinuxSystemLevels final : public SystemLevels {
    Q_OBJECT

public:
    explicit LinuxSystemLevels(AudioServer &audio, QString backlightRoot = QString::fromLatin1(Backlight::defaultRoot),
                               QObject *parent = nullptr);
    ~LinuxSystemLevels() override;

    bool hasSoundServer() const override;
    std::optional<OutputVolume> outputVolume() const override { return m_volume; }
    void setMuted(bool muted, Completion completion) override;
    void setOutputVolume(int percent, Completion completion) override;
    bool hasBrightness() override;
    std::optional<float> brightness() override;

private:
    void refreshVolume();
    void refuseLater(Completion completion);

    AudioServer &m_audio;
    Backlight m_backlight;
    std::optional<OutputVolume> m_volume;
};
