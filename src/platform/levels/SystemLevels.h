#pragma once

#include <QObject>

#include <functional>
#include <optional>

// The default output's level: 1.0 is the device's normal volume (not clamped, so amplified
// outputs read above 1).
struct OutputVolume {
    float level = 0;
    bool muted = false;
    friend bool operator==(const OutputVolume &, const OutputVolume &) = default;
};

// The two system levels the notch flashes, and the output mute. Reading the output volume
// costs nothing: it is kept current from the sound server's events and announced by
// outputVolumeChanged. Brightness is read when asked.
class SystemLevels : public QObject {
    Q_OBJECT

public:
    using Completion = std::function<void(bool ok)>;

    explicit SystemLevels(QObject *parent = nullptr) : QObject(parent) {}

    // A sound server answers; without one there is no output to read, mute or set.
    virtual bool hasSoundServer() const = 0;
    // Nothing without a default output.
    virtual std::optional<OutputVolume> outputVolume() const = 0;
    // Mutes or unmutes the default output; the completion comes later on the main thread,
    // true when the output took the change, false without an output or a server.
    virtual void setMuted(bool muted, Completion completion) = 0;
    // Sets the default output to `percent` of its normal volume (0 to 100), keeping its
    // balance; the completion as for setMuted (it may be empty).
    virtual void setOutputVolume(int percent, Completion completion) = 0;
    // Looks again for a display brightness control; true when there is one to read.
    virtual bool hasBrightness() = 0;
    // The display's brightness (0 to 1); nothing without a control or when it cannot be read.
    virtual std::optional<float> brightness() = 0;

Q_SIGNALS:
    // The output volume or mute changed, or the default output did.
    void outputVolumeChanged();
    // A sound server came or went.
    void soundServerChanged();
};
