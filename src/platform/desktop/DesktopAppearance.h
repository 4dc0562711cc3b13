#pragma once

#include "GSettingsKey.h"
#include "Scheduler.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>

#include <functional>
#include <list>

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
    // Where the value comes from: Pending until the portal answered.
    Source source() const { return m_source; }
    // Asks for the appearance through the GNOME key. The completion runs once the new scheme is
    // reported back, or after settleTimeout when it is not (a desktop that ignores the key), or
    // at once when it is already so, or when the key is missing or cannot be written.
    void setDarkMode(bool dark, Completion completion);

Q_SIGNALS:
    void changed();

private Q_SLOTS:
    void onSettingChanged(const QString &nameSpace, const QString &key, const QDBusVariant &value);

private:
    void portalAnswered(const QVariant &value);
    void portalFailed();
    void keyChanged();
    void apply(bool dark);
    bool keySaysDark() const;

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
};
