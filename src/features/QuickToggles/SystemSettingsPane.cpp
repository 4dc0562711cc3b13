/*
 * Maps each settings pane to its stored identity, title, icon paths and the argument that opens it
 * in GNOME's or KDE's settings program. Opening runs from open to command, which pairs each
 * program with its own argument and asks the launcher which one is installed, then back to the
 * launcher to start the choice. The per-pane tables are switches that return an empty value for a
 * number outside the enum. Nothing is remembered between calls.
 */
#include "SystemSettingsPane.h"

#include "ProcessRunner.h"

#include <QCoreApplication>
#include <QStandardPaths>

namespace {
// Bare program names, without a directory: the launcher finds them on PATH both when it checks and
// when it starts.
const QString kGnome = QStringLiteral("gnome-control-center");
const QString kKde = QStringLiteral("systemsettings");

// Without a default case, a compiler that warns about unhandled enum values points here when a
// pane is added.
QString gnomePanel(SystemSettingsPane pane)
{
    switch (pane) {
    case SystemSettingsPane::Focus:
        return QStringLiteral("notifications");
    case SystemSettingsPane::Wifi:
        return QStringLiteral("wifi");
    case SystemSettingsPane::Bluetooth:
        return QStringLiteral("bluetooth");
    case SystemSettingsPane::Sound:
        return QStringLiteral("sound");
    case SystemSettingsPane::Displays:
        // Singular here, while the stored identity is "displays", so rawValue cannot stand in for
        // this table.
        return QStringLiteral("display");
    }
    return {};
}

QString kdeModule(SystemSettingsPane pane)
{
    switch (pane) {
    case SystemSettingsPane::Focus:
        return QStringLiteral("kcm_notifications");
    case SystemSettingsPane::Wifi:
        return QStringLiteral("kcm_networkmanagement");
    case SystemSettingsPane::Bluetooth:
        return QStringLiteral("kcm_bluetooth");
    case SystemSettingsPane::Sound:
        return QStringLiteral("kcm_pulseaudio");
    case SystemSettingsPane::Displays:
        return QStringLiteral("kcm_kscreen");
    }
    return {};
}
}

bool DetachedPaneLauncher::isInstalled(const QString &program) const
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

// Resolves the name to a full path again, so this call depends on nothing kept from isInstalled.
bool DetachedPaneLauncher::startDetached(const QString &program, const QStringList &arguments)
{
    return ProcessRunner::startDetached(QStandardPaths::findExecutable(program), arguments);
}

// fromRawValue searches this list too: a pane left out here could no longer be read back from its
// stored value.
QList<SystemSettingsPane> SystemSettingsPanes::all()
{
    return {SystemSettingsPane::Focus, SystemSettingsPane::Wifi, SystemSettingsPane::Bluetooth,
            SystemSettingsPane::Sound, SystemSettingsPane::Displays};
}

// Changing one of these strings makes values stored earlier unreadable, as fromRawValue then finds
// no match for them.
QString SystemSettingsPanes::rawValue(SystemSettingsPane pane)
{
    switch (pane) {
    case SystemSettingsPane::Focus:
        return QStringLiteral("focus");
    case SystemSettingsPane::Wifi:
        return QStringLiteral("wifi");
    case SystemSettingsPane::Bluetooth:
        return QStringLiteral("bluetooth");
    case SystemSettingsPane::Sound:
        return QStringLiteral("sound");
    case SystemSettingsPane::Displays:
        return QStringLiteral("displays");
    }
    return {};
}

// Inverts rawValue by trying each pane, so there is no second table to keep in step. The match is
// exact and case-sensitive: "wifi" gives Wifi, while "Wifi" or an empty text gives nothing.
std::optional<SystemSettingsPane> SystemSettingsPanes::fromRawValue(const QString &raw)
{
    for (const SystemSettingsPane pane : all())
        if (rawValue(pane) == raw)
            return pane;
    return std::nullopt;
}

// The translation context is written out because a free function has no tr() of its own;
// translations are looked up under that context.
QString SystemSettingsPanes::title(SystemSettingsPane pane)
{
    switch (pane) {
    // The desktops keep do-not-disturb among the notification settings.
    case SystemSettingsPane::Focus:
        return QCoreApplication::translate("SystemSettingsPane", "Notifications");
    case SystemSettingsPane::Wifi:
        return QCoreApplication::translate("SystemSettingsPane", "Wi-Fi");
    case SystemSettingsPane::Bluetooth:
        return QCoreApplication::translate("SystemSettingsPane", "Bluetooth");
    case SystemSettingsPane::Sound:
        return QCoreApplication::translate("SystemSettingsPane", "Sound");
    case SystemSettingsPane::Displays:
        return QCoreApplication::translate("SystemSettingsPane", "Displays");
    }
    return {};
}

// Each entry is a path of its own, and the entries of one pane together make up its icon.
QStringList SystemSettingsPanes::icon(SystemSettingsPane pane)
{
    switch (pane) {
    case SystemSettingsPane::Focus:
        return {QStringLiteral("M18 8a6 6 0 0 0-12 0c0 7-3 9-3 9h18s-3-2-3-9z"),
                QStringLiteral("M13.7 21a2 2 0 0 1-3.4 0")};
    case SystemSettingsPane::Wifi:
        return {QStringLiteral("M5 12.55a11 11 0 0 1 14.08 0"), QStringLiteral("M1.42 9a16 16 0 0 1 21.16 0"),
                QStringLiteral("M8.53 16.11a6 6 0 0 1 6.95 0")};
    case SystemSettingsPane::Bluetooth:
        return {QStringLiteral("M7 7l10 10-5 5V2l5 5L7 17")};
    case SystemSettingsPane::Sound:
        return {QStringLiteral("M11 5L6 9H2v6h4l5 4z"), QStringLiteral("M19.07 4.93a10 10 0 0 1 0 14.14"),
                QStringLiteral("M15.54 8.46a5 5 0 0 1 0 7.07")};
    case SystemSettingsPane::Displays:
        return {QStringLiteral("M20 3H4a2 2 0 0 0-2 2v10a2 2 0 0 0 2 2h16a2 2 0 0 0 2-2V5a2 2 0 0 0-2-2z"),
                QStringLiteral("M8 21h8"), QStringLiteral("M12 17v4")};
    }
    return {};
}

std::optional<SystemSettingsPanes::Command>
SystemSettingsPanes::command(SystemSettingsPane pane, const QString &currentDesktop,
                             const std::function<bool(const QString &)> &isInstalled)
{
    // The desktop variable is a colon-separated list, so whole entries are compared: "KDE" and
    // "foo:kde" count, "KDE-like" does not.
    const bool kde = currentDesktop.split(QLatin1Char(':')).contains(QStringLiteral("KDE"), Qt::CaseInsensitive);
    const Command gnome{kGnome, {gnomePanel(pane)}};
    const Command plasma{kKde, {kdeModule(pane)}};
    // The order is the preference and the first installed program wins. With "ubuntu:GNOME" and
    // only systemsettings present, Wifi gives systemsettings with kcm_networkmanagement, because
    // program and argument travel together.
    for (const Command &candidate : kde ? QList<Command>{plasma, gnome} : QList<Command>{gnome, plasma})
        if (isInstalled(candidate.program))
            return candidate;
    return std::nullopt;
}

bool SystemSettingsPanes::open(SystemSettingsPane pane, const QString &currentDesktop, PaneLauncher &launcher)
{
    // Capturing the launcher by reference is enough, since command calls the function only before
    // it returns.
    const auto found = command(pane, currentDesktop, [&](const QString &p) { return launcher.isInstalled(p); });
    // Without a command nothing is started; with one, the result is whether the launcher could
    // start it.
    return found && launcher.startDetached(found->program, found->arguments);
}
