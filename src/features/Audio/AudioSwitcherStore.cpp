/*
 * Keeps the last seen device lists and defaults and turns them into rows for the view. The
 * server's signals, the answer to a selection and direct calls all lead to refresh(), which
 * compares a fresh reading with the stored one and signals the differences. Selecting never writes
 * the stored default: it asks the server, then reads again.
 */
#include "AudioSwitcherStore.h"

#include "AudioServer.h"

#include <QPointer>

#include <limits>

namespace {
// An empty `current` equals no id, so without a default no row is marked. Ids widen to qint64, the
// type in which selectOutput() and selectInput() take them back.
QVariantList rows(const QList<AudioDevices::Device> &devices, std::optional<quint32> current)
{
    QVariantList result;
    for (const AudioDevices::Device &d : devices)
        result.append(
            QVariantMap{{QStringLiteral("deviceId"), qint64(d.id)},
                        {QStringLiteral("name"), d.name},
                        {QStringLiteral("headphones"), AudioDevices::iconHint(d.name) == QLatin1String("headphones")},
                        {QStringLiteral("current"), current == d.id}});
    return result;
}
}

AudioSwitcherStore::AudioSwitcherStore(AudioServer &audio, QObject *parent) : QObject(parent), m_audio(audio) {}

AudioSwitcherStore::~AudioSwitcherStore() = default;

QString AudioSwitcherStore::emptyTitle()
{
    return tr("Sound Unavailable");
}

QString AudioSwitcherStore::emptySubtitle()
{
    return tr("No sound server (PulseAudio or PipeWire) answers.");
}

QVariantList AudioSwitcherStore::outputRows() const
{
    return rows(m_outputs, m_defaultOutput);
}

QVariantList AudioSwitcherStore::inputRows() const
{
    return rows(m_inputs, m_defaultInput);
}

void AudioSwitcherStore::startListening()
{
    if (m_listening)
        return;
    // Catches up with what changed while nobody listened; the connections below report only later
    // changes.
    refresh();
    m_listeners = {connect(&m_audio, &AudioServer::sinksChanged, this, &AudioSwitcherStore::refresh),
                   connect(&m_audio, &AudioServer::sourcesChanged, this, &AudioSwitcherStore::refresh),
                   connect(&m_audio, &AudioServer::defaultsChanged, this, &AudioSwitcherStore::refresh),
                   connect(&m_audio, &AudioServer::connectedChanged, this, &AudioSwitcherStore::refresh)};
    m_listening = true;
    Q_EMIT listeningChanged();
}

void AudioSwitcherStore::stopListening()
{
    if (!m_listening)
        return;
    // The stored handles end just these connections; others to the same server object stay.
    for (auto &connection : m_listeners)
        disconnect(connection);
    m_listening = false;
    Q_EMIT listeningChanged();
}

void AudioSwitcherStore::refresh()
{
    using Scope = AudioDevices::Scope;
    if (m_audio.isConnected() != m_serverAnswers) {
        m_serverAnswers = m_audio.isConnected();
        Q_EMIT serverAnswersChanged();
    }
    // Rows depend on both the list and the default, so their signal waits until both are stored. A
    // new device that also becomes the default gives outputsChanged, defaultOutputChanged, then a
    // single outputRowsChanged.
    bool outputRowsChanged = false;
    bool inputRowsChanged = false;
    if (auto outputs = AudioDevices::list(m_audio, Scope::output); outputs != m_outputs) {
        m_outputs = std::move(outputs);
        outputRowsChanged = true;
        Q_EMIT this->outputsChanged();
    }
    if (auto inputs = AudioDevices::list(m_audio, Scope::input); inputs != m_inputs) {
        m_inputs = std::move(inputs);
        inputRowsChanged = true;
        Q_EMIT this->inputsChanged();
    }
    if (const auto output = AudioDevices::defaultId(m_audio, Scope::output); output != m_defaultOutput) {
        m_defaultOutput = output;
        outputRowsChanged = true;
        Q_EMIT defaultOutputChanged();
    }
    if (const auto input = AudioDevices::defaultId(m_audio, Scope::input); input != m_defaultInput) {
        m_defaultInput = input;
        inputRowsChanged = true;
        Q_EMIT defaultInputChanged();
    }
    // `this->` names the signal, which the local flag of the same name hides.
    if (outputRowsChanged)
        Q_EMIT this->outputRowsChanged();
    if (inputRowsChanged)
        Q_EMIT this->inputRowsChanged();
}

void AudioSwitcherStore::selectOutput(qint64 deviceId)
{
    select(AudioDevices::Scope::output, deviceId);
}

void AudioSwitcherStore::selectInput(qint64 deviceId)
{
    select(AudioDevices::Scope::input, deviceId);
}

void AudioSwitcherStore::select(AudioDevices::Scope scope, qint64 deviceId)
{
    // Checked before the cast below, which would wrap: 4294967296 would become device 0, and -1
    // would become 4294967295.
    if (deviceId < 0 || deviceId > std::numeric_limits<quint32>::max())
        return;
    // The server's answer comes later; a listening store also hears the change itself.
    QPointer<AudioSwitcherStore> self(this);
    AudioDevices::makeDefault(m_audio, scope, quint32(deviceId), [self](bool) {
        // Null once the store is destroyed, so a late answer does nothing. Success or failure, the
        // state is read again.
        if (self)
            self->refresh();
    });
    refresh();
}
