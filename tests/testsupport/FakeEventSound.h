#pragma once

#include "EventSound.h"

#include <QStringList>

// Records the sounds asked for.
class FakeEventSound final : public EventSound {
public:
    QStringList played;
    void play(const QString &eventId) override { played.append(eventId); }
};
