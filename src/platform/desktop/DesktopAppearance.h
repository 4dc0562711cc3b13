#pragma once

#include "GSettingsKey.h"
#include "Scheduler.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>

#include <functional>
#include <list>
#include <memory>

class KWinNightColor;

// The session services that apply what the desktop's switches write, as the session bus shows
// them (owners of their names, followed as they come and go).
struct DesktopServices {
    // GNOME Shell (org.gnome.Shell): applies the interface's colour scheme.
    bool gnomeShell = false;
    // GNOME's colour daemon, gsd-color (org.gnome.SettingsDaemon.Color): applies night light.
    bool gnomeColor = false;
    // KWin (org.kde.KWin): KDE's Night Color.
    bool kwin = false;
    friend bool operator==(const DesktopServices &, const DesktopServices &) = default;
};

// The desktop's light or dark appearance. The desktop portal's "color-scheme" setting holds
// (1 = dark); without a portal, or a portal without that setting, GNOME's interface
// color-scheme ("prefer-dark"); without either the desktop is light. The value is cached and
// followed from the portal's SettingChanged or the key's change notices, so reading it costs no
// D-Bus call; changed() is the theme-change notice. Main thread only.
class DesktopAppearance : public QObject {
    Q_OBJECT

public:
    using Completion = std::function<void()>;
    // How long a change may take to be reported back before it counts as refused.
    static constexpr double settleTimeout = 4.0;

    enum class Source { Pending, Portal, GSettings };

    // `schema` is the GNOME interface schema (tests may name another with a color-scheme key).
    DesktopAppearance(QDBusConnection bus, Scheduler &scheduler,
                      const QString &schema = QStringLiteral("org.gnome.desktop.interface"), QObject *parent = nullptr);
    ~DesktopAppearance() override;

    bool isDarkMode() const { return m_dark; }
    // Something applies the colour scheme: the portal reports it (apps follow the portal), or
    // GNOME Shell runs. Elsewhere (a bare window manager) the key is read by nothing.
    bool darkModeApplies() const { return m_source == Source::Portal || m_services.gnomeShell; }
    const DesktopServices &services() const { return m_services; }
    // KDE's Night Color through KWin on the same bus; null without a bus.
    KWinNightColor *nightColor() const { return m_nightColor.get(); }
    // Where no bus is connected (tests, the gallery): the services the caller says run.
    void assumeServices(const DesktopServices &services);
    // Where the value comes from: Pending until the portal answered.
    Source source() const { return m_source; }
    // Asks for the appearance through the GNOME key. The completion runs once the new scheme is
    // reported back, or after settleTimeout when it is not (a desktop that ignores the key), or
    // at once when it is already so, or when the key is missing or cannot be written.
    void setDarkMode(bool dark, Completion completion);

Q_SIGNALS:
    void changed();
    // The services or the portal's presence changed: what applies may differ.
    void servicesChanged();

private Q_SLOTS:
    void onSettingChanged(const QString &nameSpace, const QString &key, const QDBusVariant &value);

private:
    void portalAnswered(const QVariant &value);
    void portalFailed();
    void keyChanged();
    void apply(bool dark);
    bool keySaysDark() const;
    void watchServices();
    void setService(const QString &name, bool present);

    QDBusConnection m_bus;
    Scheduler &m_scheduler;
    GSettingsKey m_key;
    Source m_source = Source::Pending;
    bool m_dark = false;
    struct Waiting {
        bool dark;
        Completion completion;
        TaskHandle timeout;
    };
    std::list<Waiting> m_waiting;
    DesktopServices m_services;
    std::unique_ptr<KWinNightColor> m_nightColor;
};
