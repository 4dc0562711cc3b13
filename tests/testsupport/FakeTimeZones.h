#pragma once

#include "TimeZoneSource.h"

#include <optional>

// A machine in Los Angeles with an English (US) locale, whatever the test machine's TZ. The
// zone list is tzdata's unless a test gives its own.
class FakeTimeZones final : public TimeZoneSource {
public:
    QByteArray localZoneId() const override { return localId; }
    QTimeZone localZone() const override
    {
        const QTimeZone zone(localId);
        return zone.isValid() ? zone : QTimeZone::utc();
    }
    QList<QByteArray> zoneIds() const override { return ids ? *ids : QTimeZone::availableTimeZoneIds(); }
    QLocale locale() const override { return fixedLocale; }

    QByteArray localId = "America/Los_Angeles";
    std::optional<QList<QByteArray>> ids;
    QLocale fixedLocale{QLocale::English, QLocale::UnitedStates};
};
