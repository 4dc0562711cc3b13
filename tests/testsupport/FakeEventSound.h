#pragma once

#include "EventSound.h"

#include <QStringList>

// Records the sounds asked for.
class FakeEventSound final : public EventSound {
public:
    QStringList played; // both kinds, in order
    QStringList alarms; // those played as alarms
    void play(const QString &eventId) override { played.append(eventId); }
    void playAlarm(const QString &eventId) override
    {
        played.append(eventId);
        alarms.append(eventId);
    }
};
