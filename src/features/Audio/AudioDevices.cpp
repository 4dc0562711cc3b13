/*
 * Presents the sound server's sinks and sources as one kind of device, chosen by scope. Listing,
 * finding the default and changing it share one test of what counts as a device, so an id from
 * defaultId() is also in list() for the same server state.
 */
#include "AudioDevices.h"

#include <algorithm>

namespace {
const QList<AudioDevice> &devicesOf(const AudioServer &audio, AudioDevices::Scope scope)
{
    return scope == AudioDevices::Scope::output ? audio.sinks() : audio.sources();
}

bool isListed(const AudioDevice &device, AudioDevices::Scope scope)
{
    // The monitor test applies to inputs only.
    return !device.description.isEmpty() && (scope == AudioDevices::Scope::output || !device.isMonitor);
}

// The result points at an element of the server's list, not at a copy, so use it before that list
// can change.
const AudioDevice *find(const AudioServer &audio, AudioDevices::Scope scope, quint32 id)
{
    const auto &devices = devicesOf(audio, scope);
    auto it = std::find_if(devices.begin(), devices.end(),
                           [&](const AudioDevice &d) { return d.index == id && isListed(d, scope); });
    return it == devices.end() ? nullptr : &*it;
}
}

QList<AudioDevices::Device> AudioDevices::list(const AudioServer &audio, Scope scope)
{
    QList<Device> result;
    for (const AudioDevice &device : devicesOf(audio, scope))
        if (isListed(device, scope))
            result.append({device.index, device.description});
    return result;
}

QString AudioDevices::iconHint(const QString &name)
{
    const QString lower = name.toLower();
    // Matches anywhere in the lowered name, so "My AirPods Pro" is found through "airpod".
    for (const char *word : {"airpod", "headphone", "buds", "beats"})
        if (lower.contains(QLatin1String(word)))
            return QStringLiteral("headphones");
    return QStringLiteral("speaker");
}

std::optional<quint32> AudioDevices::defaultId(const AudioServer &audio, Scope scope)
{
    const auto device = scope == Scope::output ? audio.defaultSink() : audio.defaultSource();
    // The server's default can be a device the scope hides, such as a monitor used as the input;
    // that counts as no default.
    if (!device || !isListed(*device, scope))
        return std::nullopt;
    return device->index;
}

bool AudioDevices::makeDefault(AudioServer &audio, Scope scope, quint32 id, AudioServer::Completion completion)
{
    // Callers know a device by its index, but the server is asked by name, hence the lookup first.
    // On refusal the completion is not called.
    const AudioDevice *device = find(audio, scope, id);
    if (!device)
        return false;
    if (scope == Scope::output)
        audio.setDefaultSink(device->name, std::move(completion));
    else
        audio.setDefaultSource(device->name, std::move(completion));
    // True means the request was handed over, not that the default has already changed.
    return true;
}
