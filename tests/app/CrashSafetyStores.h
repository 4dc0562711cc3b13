#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class FeatureSet;

// The stores the kill -9 test (ctest CrashSafety) checks. Each makes numbered changes on
// command and tells which numbered change the state it loaded at launch holds, so the test can
// kill the program in the middle of a burst of changes and see, after a restart, that the file
// is the old document or one of the new ones, whole, and loads.
struct CrashSafetyStore {
    QString name;
    // The file the store owns; empty where the program's layers give the store no file (the
    // tasks folder over the fakes' reminders), and the case is left out.
    QString file;
    // Makes change number `step` (1, 2, …) on the running store; each change should rewrite
    // a good part of the file, so that a kill lands in the middle of a write.
    std::function<void(int step)> change;
    // The change the loaded state holds: 0 before any, nullopt when the state is not one the
    // store's changes ever made (a torn or mixed document).
    std::function<std::optional<int>()> loadedStep;
};

// A store's crash case lives beside its store (`<Store>CrashCase.cpp`, declared under
// halyn_feature's CRASH_CASES or with halyn_crash_cases) and registers itself with one
// `const CrashCase registered(&make);`; the test picks it up by itself. Only the test program
// halyn-crashtest and the tests link crash cases, never halyn.
class CrashCase {
public:
    using Make = CrashSafetyStore (*)(const FeatureSet &features);
    explicit CrashCase(Make make);
};

// Every registered crash case over the running program's features, ordered by name.
std::vector<CrashSafetyStore> crashSafetyStores(const FeatureSet &features);

namespace CrashCases {
// Big enough that a save takes a while (about 150 kB of JSON), and tied to its step in every
// entry, so a document mixed from two saves is told apart. One shared string: a burst builds
// thousands of these, and formatting each entry made the test's own work the slow part.
QStringList payload(int step);
// The step, a colon and the payload joined: a text whose every part tells its step.
QString text(int step);
// The step a `text` starts with; 0 when none.
int stepOf(const QString &text);
}
