// The preferences' crash case for the kill -9 test (tests/app/CrashSafetyStores.h); built only
// into the test program and the tests.
#include "CrashSafetyStores.h"
#include "FeatureSet.h"
#include "SettingsStore.h"
#include "UserDefaults.h"

namespace {
// Each change writes the step and a payload of that step.
CrashSafetyStore defaultsStore(const FeatureSet &features)
{
    UserDefaults *defaults = &features.get<SettingsStore>()->defaults();
    const QString stepKey = QStringLiteral("crashSafety.step");
    const QString payloadKey = QStringLiteral("crashSafety.payload");
    return {
        QStringLiteral("defaults"),
        defaults->filePath(),
        [=](int step) {
            defaults->setInt(stepKey, step);
            defaults->setStringList(payloadKey, CrashCases::payload(step));
        },
        [=]() -> std::optional<int> {
            const auto step = defaults->intValue(stepKey);
            const auto list = defaults->stringListValue(payloadKey);
            if (!step && !list)
                return 0;
            if (!step || !list || *list != CrashCases::payload(int(*step)))
                return std::nullopt;
            return int(*step);
        },
    };
}

const CrashCase registered(&defaultsStore);
}
