#pragma once

#include "AudioServer.h"

#include <QList>
#include <QString>

#include <optional>

// The sound server's devices as people pick them: outputs are its sinks, inputs its sources
// except the monitors of sinks (those replay an output; nobody records from them by choice).
// A device's id is the server's index.
namespace AudioDevices {
enum class Scope { output, input };

struct Device {
    quint32 id = 0;
    QString name;
    friend bool operator==(const Device &, const Device &) = default;
};

// In the server's order; a device without a description is left out.
QList<Device> list(const AudioServer &audio, Scope scope);
// "headphones" when the name says so (any letter case), else "speaker".
QString iconHint(const QString &name);
// The default device's id; nothing when none is named or it is not among the scope's devices.
std::optional<quint32> defaultId(const AudioServer &audio, Scope scope);
// Asks the server to make the device the scope's default. A device that is not among the
// scope's devices is refused at once (false, nothing sent).
bool makeDefault(AudioServer &audio, Scope scope, quint32 id, AudioServer::Completion completion);
}
