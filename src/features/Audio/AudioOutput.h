#pragma once

#include "AppFeature.h"
#include "AudioDevices.h"
#include "FeatureRegistry.h"

#include <QList>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AudioServer;

// The outputs that can play sound (a sink with at least one channel and a name), for the
// output menu of the Now Playing view. Filled at start and kept current from then on; the
// list is read, never enumerated, when the menu is built.
class AudioOutput : public QObject, public AppFeature {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // {deviceId, name, current}, in the server's order; exactly one current when the default
    // output is listed.
    Q_PROPERTY(QVariantList devices READ deviceRows NOTIFY devicesChanged)

public:
    using Device = AudioDevices::Device;

    explicit AudioOutput(AudioServer &audio, QObject *parent = nullptr);
    ~AudioOutput() override;

    static AudioOutput *create(QQmlEngine *engine, QJSEngine *)
    {
        return FeatureRegistry::singleton<AudioOutput>(engine);
    }

    // Fills the list and follows the server from now on (once; later calls do nothing).
    void warmUp();
    void start() override { warmUp(); }
    // The list as of the last change (warms up first when nobody did).
    QList<Device> devices();
    std::optional<quint32> defaultDevice() const { return m_default; }
    QVariantList deviceRows();
    // Asks the server to make the output the default; an unlisted id sends nothing.
    Q_INVOKABLE void select(qint64 deviceId);

Q_SIGNALS:
    void devicesChanged();

private:
    void enumerate();

    AudioServer &m_audio;
    bool m_installed = false;
    QList<Device> m_devices;
    std::optional<quint32> m_default;
};
