#pragma once

#include "AppFeature.h"
#include "AudioDevices.h"
#include "FeatureRegistry.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <optional>

class AudioServer;

// The audio-devices module's lists: outputs and inputs with the current default of each.
// It follows the sound server only while listening (while the module is on screen); the
// lists keep their last values otherwise. Publishes only real changes.
class AudioSwitcherStore : public QObject, public AppFeature {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Rows for the view: {deviceId, name, headphones, current}, in the server's order.
    Q_PROPERTY(QVariantList outputRows READ outputRows NOTIFY outputRowsChanged)
    Q_PROPERTY(QVariantList inputRows READ inputRows NOTIFY inputRowsChanged)
    Q_PROPERTY(bool listening READ isListening NOTIFY listeningChanged)
    // Whether a sound server answered at the last refresh; without one the module says so
    // (emptyTitle, emptySubtitle) instead of showing empty lists.
    Q_PROPERTY(bool serverAnswers READ serverAnswers NOTIFY serverAnswersChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle CONSTANT)
    Q_PROPERTY(QString emptySubtitle READ emptySubtitle CONSTANT)

public:
    explicit AudioSwitcherStore(AudioServer &audio, QObject *parent = nullptr);
    ~AudioSwitcherStore() override;

    static AudioSwitcherStore *create(QQmlEngine *engine, QJSEngine *)
    {
        return FeatureRegistry::singleton<AudioSwitcherStore>(engine);
    }

    const QList<AudioDevices::Device> &outputs() const { return m_outputs; }
    const QList<AudioDevices::Device> &inputs() const { return m_inputs; }
    std::optional<quint32> defaultOutput() const { return m_defaultOutput; }
    std::optional<quint32> defaultInput() const { return m_defaultInput; }
    bool isListening() const { return m_listening; }
    bool serverAnswers() const { return m_serverAnswers; }
    static QString emptyTitle();
    static QString emptySubtitle();
    QVariantList outputRows() const;
    QVariantList inputRows() const;

    // Refreshes at once, then follows every change of devices and defaults. Listening again
    // changes nothing: there is one listener however often this runs.
    Q_INVOKABLE void startListening();
    Q_INVOKABLE void stopListening();
    Q_INVOKABLE void refresh();
    // Asks the server to make the device the default; it shows as such once the server says
    // so. An id that is not listed sends nothing.
    Q_INVOKABLE void selectOutput(qint64 deviceId);
    Q_INVOKABLE void selectInput(qint64 deviceId);

    // At quit nothing is pending; the listener goes.
    void flush() override { stopListening(); }

Q_SIGNALS:
    void outputsChanged();
    void inputsChanged();
    void defaultOutputChanged();
    void defaultInputChanged();
    void outputRowsChanged();
    void inputRowsChanged();
    void listeningChanged();
    void serverAnswersChanged();

private:
    void select(AudioDevices::Scope scope, qint64 deviceId);

    AudioServer &m_audio;
    QList<AudioDevices::Device> m_outputs;
    QList<AudioDevices::Device> m_inputs;
    std::optional<quint32> m_defaultOutput;
    std::optional<quint32> m_defaultInput;
    bool m_listening = false;
    bool m_serverAnswers = false;
    std::array<QMetaObject::Connection, 4> m_listeners;
};
