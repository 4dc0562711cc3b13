// The notes store's crash case for the kill -9 test (tests/app/CrashSafetyStores.h); built only
// into the test program and the tests.
#include "CrashSafetyStores.h"
#include "FeatureSet.h"
#include "QuickNotesStore.h"

namespace {
// One note whose text carries the step and a payload. The store saves 0.4 s after the last
// change, so a burst alone would write once, after it ended, and the kill would come only then
// (for every store); each change is written at once instead, through the quit's own path.
CrashSafetyStore notesStore(const FeatureSet &features)
{
    QuickNotesStore *notes = features.get<QuickNotesStore>();
    return {
        QStringLiteral("notes"),
        notes->file(),
        [=](int step) {
            if (notes->notes().isEmpty())
                notes->add(CrashCases::text(step), QStringLiteral("General"));
            else
                notes->update(notes->notes().first().id, CrashCases::text(step));
            notes->flush();
        },
        [=]() -> std::optional<int> {
            const auto &list = notes->notes();
            if (list.isEmpty())
                return 0;
            const int step = CrashCases::stepOf(list.first().text);
            if (list.size() != 1 || step <= 0 || list.first().text != CrashCases::text(step))
                return std::nullopt;
            return step;
        },
    };
}

const CrashCase registered(&notesStore);
}
