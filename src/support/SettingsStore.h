#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

class FileWrites;
class UserDefaults;

// How the idle notch looks on a screen without a physical notch. Stored as its raw string;
// views read the enum as "ExternalNotchStyle" (ExternalNotchStyle.Pill).
namespace ExternalNotchStyleEnum {
Q_NAMESPACE
QML_NAMED_ELEMENT(ExternalNotchStyle)
enum class ExternalNotchStyle { Hidden, Pill, Full };
Q_ENUM_NS(ExternalNotchStyle)
}
using ExternalNotchStyleEnum::ExternalNotchStyle;

namespace ExternalNotchStyles {
// In declaration order.
const QList<ExternalNotchStyle> &allCases();
QString rawValue(ExternalNotchStyle style);
// nullopt for anything but "hidden", "pill" and "full".
std::optional<ExternalNotchStyle> fromRaw(const QString &raw);
// nullopt for a number that is no style (QML hands ints).
std::optional<ExternalNotchStyle> fromInt(int value);
}

// The user's preferences for the shell and several features, each under its own key (the
// property's name) in the user defaults. A key never set is absent and reads as its default;
// so does a value of another type. Every write sends changed(), even when nothing changed.
// Main thread only.
class SettingsStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool openOnHover READ openOnHover WRITE setOpenOnHover NOTIFY changed)
    Q_PROPERTY(bool autoShelfScreenshots READ autoShelfScreenshots WRITE setAutoShelfScreenshots NOTIFY changed)
    Q_PROPERTY(bool screenshotFlash READ screenshotFlash WRITE setScreenshotFlash NOTIFY changed)
    Q_PROPERTY(bool screenshotHotkey READ screenshotHotkey WRITE setScreenshotHotkey NOTIFY changed)
    Q_PROPERTY(bool showOnAllDisplays READ showOnAllDisplays WRITE setShowOnAllDisplays NOTIFY changed)
    Q_PROPERTY(int clipboardLimit READ clipboardLimit WRITE setClipboardLimit NOTIFY changed)
    Q_PROPERTY(bool keepAwake READ keepAwake WRITE setKeepAwake NOTIFY changed)
    Q_PROPERTY(bool windowSnapping READ windowSnapping WRITE setWindowSnapping NOTIFY changed)
    Q_PROPERTY(bool showMusicInNotch READ showMusicInNotch WRITE setShowMusicInNotch NOTIFY changed)
    Q_PROPERTY(bool autoHidePausedMedia READ autoHidePausedMedia WRITE setAutoHidePausedMedia NOTIFY changed)
    Q_PROPERTY(ExternalNotchStyleEnum::ExternalNotchStyle externalNotchStyle READ externalNotchStyle WRITE
                   setExternalNotchStyle NOTIFY changed)
    Q_PROPERTY(double bloomIntensity READ bloomIntensity WRITE setBloomIntensity NOTIFY changed)
    Q_PROPERTY(bool hasLaunchedBefore READ hasLaunchedBefore WRITE setHasLaunchedBefore NOTIFY changed)
public:
    explicit SettingsStore(QObject *parent = nullptr);
    explicit SettingsStore(UserDefaults &defaults, QObject *parent = nullptr);
    // `autostartFile` is the login item's desktop entry (tests point it elsewhere).
    SettingsStore(UserDefaults &defaults, QString autostartFile, QObject *parent = nullptr);
    ~SettingsStore() override;

    // The preferences it reads; features keep their own keys there too.
    UserDefaults &defaults() const { return m_defaults; }

    // $XDG_CONFIG_HOME/autostart/halyn.desktop
    // A longer file there is none of ours: launching at login reads as off.
    static constexpr qint64 autostartFileLimit = 64 * 1024;
    static QString standardAutostartPath();

    bool openOnHover() const;
    void setOpenOnHover(bool value);
    bool autoShelfScreenshots() const;
    void setAutoShelfScreenshots(bool value);
    bool screenshotFlash() const;
    void setScreenshotFlash(bool value);
    bool screenshotHotkey() const;
    void setScreenshotHotkey(bool value);
    bool showOnAllDisplays() const;
    void setShowOnAllDisplays(bool value);
    int clipboardLimit() const;
    void setClipboardLimit(int value);
    bool keepAwake() const;
    void setKeepAwake(bool value);
    bool windowSnapping() const;
    void setWindowSnapping(bool value);
    bool showMusicInNotch() const;
    void setShowMusicInNotch(bool value);
    bool autoHidePausedMedia() const;
    void setAutoHidePausedMedia(bool value);
    ExternalNotchStyle externalNotchStyle() const;
    // A number that is no style (from QML) is ignored.
    void setExternalNotchStyle(ExternalNotchStyle value);
    double bloomIntensity() const;
    void setBloomIntensity(double value);
    bool hasLaunchedBefore() const;
    void setHasLaunchedBefore(bool value);

    // The login item is an XDG autostart entry that starts this binary. Writes or removes it
    // off the main thread (the newest wish wins); once that settled, sends changed() and
    // launchAtLoginSettled(written). A failure is logged ("saving the launch-at-login entry
    // failed: …", once per cause) and tried again as a store's save is. The state is read back
    // from the file, never remembered, so it shows the change only once it is on disk.
    void setLaunchAtLogin(bool enabled);
    bool launchAtLoginEnabled() const;
    // At quit, after the features: writes a login entry change still on its way, then the
    // preferences; true when nothing is left unwritten.
    bool flush();

    // The Exec value that starts `program`, quoted and escaped for a desktop entry.
    static QString desktopEntryExec(const QString &program);
    // The program a login entry starts: `installed` when it is an executable file (so a copy
    // run from a build folder still names the installed program), else `running`.
    static QString autostartProgram(const QString &running, const QString &installed);

Q_SIGNALS:
    void changed();
    void launchAtLoginSettled(bool written);

private:
    bool boolFor(const QString &key, bool fallback) const;
    void writeBool(const QString &key, bool value);

    UserDefaults &m_defaults;
    QString m_autostartFile;
    std::unique_ptr<FileWrites> m_writes;
};
