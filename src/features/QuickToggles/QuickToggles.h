#pragma once

#include "FeatureRegistry.h"
#include "SystemSettingsPane.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

class DesktopAppearance;
class DesktopIcons;
class ProcessRunner;
class SystemLevels;

// The small system switches the dashboard, the glances and the Quick Toggles module share:
// the dark appearance, the desktop icons, the output's mute and the settings pages. It keeps no
// state of its own: the truth is the desktop's settings and the sound server. Dark mode is
// offered only where something applies the colour scheme (DesktopAppearance::darkModeApplies):
// elsewhere it reads light and a change writes nothing. The settings pages are offered only
// where GNOME's or KDE's settings program is installed, mute only while a sound server
// answers (SystemLevels::hasSoundServer). Each unavailable switch has a note
// saying why, for the views to show.
class QuickToggles : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool darkModeAvailable READ darkModeAvailable NOTIFY availabilityChanged)
    Q_PROPERTY(QString darkModeNote READ darkModeNote NOTIFY availabilityChanged)
    // Mute is offered only while a sound server answers.
    Q_PROPERTY(bool muteAvailable READ muteAvailable NOTIFY availabilityChanged)
    Q_PROPERTY(QString muteNote READ muteNote NOTIFY availabilityChanged)
    Q_PROPERTY(bool panesAvailable READ panesAvailable CONSTANT)
    Q_PROPERTY(QString panesNote READ panesNote CONSTANT)

public:
    using Completion = std::function<void()>;
    static constexpr double pactlTimeout = 5;

    struct Backends {
        DesktopAppearance &appearance;
        SystemLevels &levels;
        // The mute's fallback (pactl) when the sound server refuses the change.
        ProcessRunner &runner;
        DesktopIcons &icons;
        PaneLauncher &panes;
        // XDG_CURRENT_DESKTOP, which settings program a pane opens in.
        QString currentDesktop;
    };

    explicit QuickToggles(Backends backends, QObject *parent = nullptr);
    static QuickToggles *create(QQmlEngine *engine, QJSEngine *)
    {
        return FeatureRegistry::singleton<QuickToggles>(engine);
    }

    DesktopAppearance &appearance() const { return m_backends.appearance; }
    SystemLevels &levels() const { return m_backends.levels; }

    bool darkModeAvailable() const;
    QString darkModeNote() const;
    bool muteAvailable() const;
    QString muteNote() const;
    // A settings program is installed to open the pages in.
    bool panesAvailable() const;
    QString panesNote() const;

    // The cached appearance, light where nothing applies it: no D-Bus call.
    Q_INVOKABLE bool isDarkMode() const;
    // Asks for the given appearance (never a blind flip, which a stale switch would turn the
    // wrong way); the completion runs once the attempt ended, as DesktopAppearance::setDarkMode.
    void setDarkMode(bool dark, Completion completion = {});
    Q_INVOKABLE void requestDarkMode(bool dark) { setDarkMode(dark); }

    Q_INVOKABLE bool desktopIconsAvailable() const;
    Q_INVOKABLE bool desktopIconsHidden() const;
    Q_INVOKABLE void setDesktopIcons(bool hidden);

    // Flips the default output's mute through the sound server, else through pactl; the
    // completion runs when the attempt ended. Not muted is assumed without an output. Without
    // a sound server nothing is tried.
    void toggleMute(Completion completion = {});
    Q_INVOKABLE void requestToggleMute() { toggleMute(); }

    Q_INVOKABLE void openPane(SystemSettingsPaneEnum::SystemSettingsPane pane);

Q_SIGNALS:
    void availabilityChanged();

private:
    Backends m_backends;
};
