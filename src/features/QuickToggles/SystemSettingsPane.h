#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// The desktop settings pages the shortcut tiles open, in tile order.
namespace SystemSettingsPaneEnum {
Q_NAMESPACE
QML_NAMED_ELEMENT(SystemSettingsPane)
enum class SystemSettingsPane { Focus, Wifi, Bluetooth, Sound, Displays };
Q_ENUM_NS(SystemSettingsPane)
}
using SystemSettingsPane = SystemSettingsPaneEnum::SystemSettingsPane;

// Starts a settings program on its own, not as our child.
class PaneLauncher {
public:
    virtual ~PaneLauncher() = default;
    virtual bool isInstalled(const QString &program) const = 0;
    virtual bool startDetached(const QString &program, const QStringList &arguments) = 0;
};

// Programs looked up on PATH and started detached, outside any shell.
class DetachedPaneLauncher final : public PaneLauncher {
public:
    bool isInstalled(const QString &program) const override;
    bool startDetached(const QString &program, const QStringList &arguments) override;
};

namespace SystemSettingsPanes {
struct Command {
    QString program;
    QStringList arguments;
    friend bool operator==(const Command &, const Command &) = default;
};

QList<SystemSettingsPane> all();
// The identity, as stored: "focus", "wifi", "bluetooth", "sound", "displays".
QString rawValue(SystemSettingsPane pane);
std::optional<SystemSettingsPane> fromRawValue(const QString &raw);
QString title(SystemSettingsPane pane);
// Stroked path data on the 24 × 24 grid.
QStringList icon(SystemSettingsPane pane);
// The settings program for the pane: KDE's under KDE (`currentDesktop` as in
// XDG_CURRENT_DESKTOP), GNOME's elsewhere, else whichever is installed; none without either.
std::optional<Command> command(SystemSettingsPane pane, const QString &currentDesktop,
                               const std::function<bool(const QString &)> &isInstalled);
// Opens the pane; false when no settings program is there to open it.
bool open(SystemSettingsPane pane, const QString &currentDesktop, PaneLauncher &launcher);
}
