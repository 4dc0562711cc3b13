#pragma once

#include "SystemSettingsPane.h"

#include <QSet>

// Settings programs a test says are installed; launches are recorded, nothing starts.
class FakePaneLauncher final : public PaneLauncher {
public:
    bool isInstalled(const QString &program) const override { return installed.contains(program); }
    bool startDetached(const QString &program, const QStringList &arguments) override
    {
        launches.append({program, arguments});
        return true;
    }

    QSet<QString> installed;
    QList<SystemSettingsPanes::Command> launches;
};
