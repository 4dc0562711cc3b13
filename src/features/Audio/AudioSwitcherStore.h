#pragma once

#include <QObject>

class QJSEngine;
class QQmlEngine;

// The process-wide audio-device store; lists no devices until a device back end is wired in.
class AudioSwitcherStore : public QObject {
    Q_OBJECT
public:
    static AudioSwitcherStore &shared();
    static AudioSwitcherStore *create(QQmlEngine *, QJSEngine *);

private:
    AudioSwitcherStore() = default;
};
