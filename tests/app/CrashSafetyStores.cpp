/*
 * Collects the crash cases that register themselves through `CrashCase` objects and turns them
 * into a sorted list of stores, and builds the numbered payloads their changes write.
 */
#include "CrashSafetyStores.h"

#include <algorithm>

namespace {
// A function-local static is constructed on first use, so a `CrashCase` global in another source
// file can register before this file's own globals are initialized.
std::vector<CrashCase::Make> &registered()
{
    static std::vector<CrashCase::Make> cases;
    return cases;
}
}

CrashCase::CrashCase(Make make)
{
    registered().push_back(make);
}

std::vector<CrashSafetyStore> crashSafetyStores(const FeatureSet &features)
{
    std::vector<CrashSafetyStore> stores;
    for (CrashCase::Make make : registered()) {
        CrashSafetyStore store = make(features);
        if (!store.file.isEmpty())
            stores.push_back(std::move(store));
    }
    // Registration follows the link order; the test's rounds should not.
    std::sort(stores.begin(), stores.end(),
              [](const CrashSafetyStore &a, const CrashSafetyStore &b) { return a.name < b.name; });
    return stores;
}

QStringList CrashCases::payload(int step)
{
    return QStringList(10000, QString::number(step) + QStringLiteral(":payload"));
}

QString CrashCases::text(int step)
{
    return QString::number(step) + QLatin1Char(':') + payload(step).join(u',');
}

// Reads the part before the first colon: "7:7:payload,7:payload" gives 7.
int CrashCases::stepOf(const QString &text)
{
    return text.section(QLatin1Char(':'), 0, 0).toInt();
}
