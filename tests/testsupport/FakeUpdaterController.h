#pragma once

#include "UpdaterController.h"

// An updater a test drives: it counts the checks it was asked for and reports what the test
// says, when the test says it.
class FakeUpdaterController final : public UpdaterController {
public:
    void startUpdater() override { ++starts; }
    void checkForUpdates() override { ++checks; }
    bool canInstallUpdates() const override { return installs; }

    void reportFound(const QString &version, const QUrl &notes = {})
    {
        delegate()->updaterFoundValidUpdate(UpdateItem{version, notes});
    }
    void reportNone() { delegate()->updaterFoundNoUpdate(); }
    void reportAborted() { delegate()->updaterAbortedCheck(); }

    bool installs = true;
    int starts = 0;
    int checks = 0;
};
