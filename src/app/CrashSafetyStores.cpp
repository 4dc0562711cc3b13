#include "CrashSafetyStores.h"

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
}

std::vector<CrashSafetyStore> crashSafetyStores(AppDelegate &)
{
    return {
        defaultsStore(),
    };
}
