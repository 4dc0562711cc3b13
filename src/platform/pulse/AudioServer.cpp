/*
 * Holds the mirrored device lists and default names, and signals a change only when a report
 * differs from what is stored. A subclass feeds it through the protected setters, and readers get
 * the last stored state. Defaults are kept as names and looked up in the lists on each read, so
 * names and lists may arrive in either order.
 */
#include "AudioServer.h"

#include <algorithm>

namespace {
std::optional<AudioDevice> named(const QList<AudioDevice> &devices, const QString &name)
{
    if (name.isEmpty())
        return std::nullopt;
    auto it = std::find_if(devices.begin(), devices.end(), [&](const AudioDevice &d) { return d.name == name; });
    if (it == devices.end())
        return std::nullopt;
    return *it;
}

bool update(QList<AudioDevice> &devices, const AudioDevice &device)
{
    // Devices are matched by index, so a report with a new name or volume overwrites the old entry
    // in place; an identical report returns false and causes no signal.
    auto it =
        std::find_if(devices.begin(), devices.end(), [&](const AudioDevice &d) { return d.index == device.index; });
    if (it == devices.end()) {
        devices.append(device);
        return true;
    }
    if (*it == device)
        return false;
    *it = device;
    return true;
}

bool remove(QList<AudioDevice> &devices, quint32 index)
{
    return devices.removeIf([index](const AudioDevice &d) { return d.index == index; }) > 0;
}
}

AudioServer::AudioServer(QObject *parent) : QObject(parent) {}

AudioServer::~AudioServer() = default;

std::optional<AudioDevice> AudioServer::defaultSink() const
{
    return named(m_sinks, m_defaultSink);
}

std::optional<AudioDevice> AudioServer::defaultSource() const
{
    return named(m_sources, m_defaultSource);
}

void AudioServer::setConnected(bool connected)
{
    if (m_connected == connected)
        return;
    m_connected = connected;
    if (!connected) {
        // m_connected is already false here, so slots run by these signals see a disconnected
        // server; connectedChanged comes last, once lists and defaults are empty.
        replaceSinks({});
        replaceSources({});
        setDefaults({}, {});
    }
    Q_EMIT connectedChanged();
}

void AudioServer::replaceSinks(const QList<AudioDevice> &sinks)
{
    if (m_sinks == sinks)
        return;
    m_sinks = sinks;
    Q_EMIT sinksChanged();
}

void AudioServer::replaceSources(const QList<AudioDevice> &sources)
{
    if (m_sources == sources)
        return;
    m_sources = sources;
    Q_EMIT sourcesChanged();
}

void AudioServer::updateSink(const AudioDevice &sink)
{
    if (update(m_sinks, sink))
        Q_EMIT sinksChanged();
}

void AudioServer::updateSource(const AudioDevice &source)
{
    if (update(m_sources, source))
        Q_EMIT sourcesChanged();
}

void AudioServer::removeSink(quint32 index)
{
    if (remove(m_sinks, index))
        Q_EMIT sinksChanged();
}

void AudioServer::removeSource(quint32 index)
{
    if (remove(m_sources, index))
        Q_EMIT sourcesChanged();
}

void AudioServer::setDefaults(const QString &sinkName, const QString &sourceName)
{
    if (m_defaultSink == sinkName && m_defaultSource == sourceName)
        return;
    // Both names are stored before the one signal, so a slot cannot see a new sink with an old
    // source.
    m_defaultSink = sinkName;
    m_defaultSource = sourceName;
    Q_EMIT defaultsChanged();
}
