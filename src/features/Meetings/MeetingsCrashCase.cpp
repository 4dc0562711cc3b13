// The meetings store's crash case for the kill -9 test (tests/app/CrashSafetyStores.h); built
// only into the test program and the tests.
#include "CrashSafetyStores.h"
#include "FeatureSet.h"
#include "MeetingManager.h"

namespace {
// One manual meeting whose title carries the step and a payload; every change rewrites the file.
CrashSafetyStore meetingsStore(const FeatureSet &features)
{
    const auto start = QDateTime(QDate(2030, 1, 1), QTime(9, 0), QTimeZone::utc());
    MeetingManager *meetings = features.get<MeetingManager>();
    return {
        QStringLiteral("meetings"),
        meetings->file(),
        [=](int step) {
            if (meetings->manualMeetings().isEmpty())
                meetings->addManualMeeting(CrashCases::text(step), start, 30, std::nullopt);
            else
                meetings->updateManualMeeting(meetings->manualMeetings().first().id, CrashCases::text(step), start, 30,
                                              std::nullopt);
        },
        [=]() -> std::optional<int> {
            const auto &list = meetings->manualMeetings();
            if (list.isEmpty())
                return 0;
            const int step = CrashCases::stepOf(list.first().title);
            if (list.size() != 1 || step <= 0 || list.first().title != CrashCases::text(step))
                return std::nullopt;
            return step;
        },
    };
}

const CrashCase registered(&meetingsStore);
}
