#include "CrashSafetyStores.h"

#include "AppDelegate.h"
#include "FeatureSet.h"
#include "MeetingManager.h"
#include "QuickNotesStore.h"
#include "UserDefaults.h"

#include <QStringList>

namespace {
// Big enough that a save takes a while (about 150 kB of JSON), and tied to its step, so a
// document mixed from two saves is told apart.
QStringList payload(int step)
{
    QStringList list;
    list.reserve(10000);
    for (int i = 0; i < 10000; ++i)
        list.append(QStringLiteral("%1:%2").arg(step).arg(i));
    return list;
}

CrashSafetyStore defaultsStore()
{
    const QString stepKey = QStringLiteral("crashSafety.step");
    const QString payloadKey = QStringLiteral("crashSafety.payload");
    return {
        QStringLiteral("defaults"),
        UserDefaults::standardPath(),
        [=](int step) {
            UserDefaults &defaults = UserDefaults::standard();
            defaults.setInt(stepKey, step);
            defaults.setStringList(payloadKey, payload(step));
        },
        [=]() -> std::optional<int> {
            const UserDefaults &defaults = UserDefaults::standard();
            const auto step = defaults.intValue(stepKey);
            const auto list = defaults.stringListValue(payloadKey);
            if (!step && !list)
                return 0;
            if (!step || !list || *list != payload(int(*step)))
                return std::nullopt;
            return int(*step);
        },
    };
}

// One manual meeting whose title carries the step and a payload; every change rewrites the file.
CrashSafetyStore meetingsStore(AppDelegate &delegate)
{
    const auto title = [](int step) -> QString { return QString::number(step) + QLatin1Char(':') + payload(step).join(u','); };
    const auto start = QDateTime(QDate(2030, 1, 1), QTime(9, 0), QTimeZone::utc());
    MeetingManager *meetings = delegate.features().get<MeetingManager>();
    return {
        QStringLiteral("meetings"),
        MeetingManager::standardPath(),
        [=](int step) {
            if (meetings->manualMeetings().isEmpty())
                meetings->addManualMeeting(title(step), start, 30, std::nullopt);
            else
                meetings->updateManualMeeting(meetings->manualMeetings().first().id, title(step), start, 30,
                                              std::nullopt);
        },
        [=]() -> std::optional<int> {
            const auto &list = meetings->manualMeetings();
            if (list.isEmpty())
                return 0;
            const int step = list.first().title.section(QLatin1Char(':'), 0, 0).toInt();
            if (list.size() != 1 || step <= 0 || list.first().title != title(step))
                return std::nullopt;
            return step;
        },
    };
}
// One note whose text carries the step and a payload. The store saves 0.4 s after the last
// change, so a burst alone would write once, after it ended, and the kill would come only then
// (for every store); each change is written at once instead, through the quit's own path.
CrashSafetyStore notesStore(AppDelegate &delegate)
{
    const auto text = [](int step) -> QString { return QString::number(step) + QLatin1Char(':') + payload(step).join(u','); };
    QuickNotesStore *notes = delegate.features().get<QuickNotesStore>();
    return {
        QStringLiteral("notes"),
        QuickNotesStore::standardPath(),
        [=](int step) {
            if (notes->notes().isEmpty())
                notes->add(text(step), QStringLiteral("General"));
            else
                notes->update(notes->notes().first().id, text(step));
            notes->flush();
        },
        [=]() -> std::optional<int> {
            const auto &list = notes->notes();
            if (list.isEmpty())
                return 0;
            const int step = list.first().text.section(QLatin1Char(':'), 0, 0).toInt();
            if (list.size() != 1 || step <= 0 || list.first().text != text(step))
                return std::nullopt;
            return step;
        },
    };
}
}

std::vector<CrashSafetyStore> crashSafetyStores(AppDelegate &delegate)
{
    return {
        defaultsStore(),
        meetingsStore(delegate),
        notesStore(delegate),
    };
}
