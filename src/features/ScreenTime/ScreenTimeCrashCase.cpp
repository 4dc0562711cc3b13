// The screen-time store's crash case for the kill -9 test (tests/app/CrashSafetyStores.h); built
// only into the test program and the tests.
#include "CrashSafetyStores.h"
#include "FeatureSet.h"
#include "ScreenTimeTracker.h"

namespace {
// Each change is one more application switch, to an application whose name carries the step
// and a payload; the switches of all days together are the step (a run that crosses midnight
// counts on a new day). Names of applications with no seconds go at the next start, so only the
// count tells the step.
CrashSafetyStore screenTimeStore(const FeatureSet &features)
{
    ScreenTimeTracker *tracker = features.get<ScreenTimeTracker>();
    const auto switches = [tracker] {
        qint64 all = 0;
        for (const qint64 day : tracker->store().switches)
            all += day;
        return all;
    };
    return {
        QStringLiteral("screentime"),
        tracker->file(),
        [=](int step) {
            tracker->activated({QStringLiteral("crash-safety"), CrashCases::text(step), {}, {}, {}});
            tracker->flushNow();
        },
        [=]() -> std::optional<int> { return int(switches()); },
    };
}

const CrashCase registered(&screenTimeStore);
}
