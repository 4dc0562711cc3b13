/*
 * Keeps the user's preferences in UserDefaults and the login item in a desktop entry file. Getters
 * read the stored value each time and fall back to a default that is not written back; preference
 * setters store the value, then send the one changed() signal that all properties share. The login
 * entry takes another path: it is handed to m_writes, and its signals follow once that write or
 * removal has settled. flush() finishes both paths at quit.
 */
#include "SettingsStore.h"

#include "AtomicFile.h"
#include "Clock.h"
#include "FileWrites.h"
#include "Log.h"
#include "Scheduler.h"
#include "OutsideFile.h"
#include "UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <limits>

const QList<ExternalNotchStyle> &ExternalNotchStyles::allCases()
{
    static const QList<ExternalNotchStyle> cases{ExternalNotchStyle::Hidden, ExternalNotchStyle::Pill,
                                                 ExternalNotchStyle::Full};
    return cases;
}

// These strings are what is stored, so changing one makes saved values of that style read as Pill.
// The last return only serves a number cast to the enum that matches no case.
QString ExternalNotchStyles::rawValue(ExternalNotchStyle style)
{
    switch (style) {
    case ExternalNotchStyle::Hidden:
        return QStringLiteral("hidden");
    case ExternalNotchStyle::Pill:
        return QStringLiteral("pill");
    case ExternalNotchStyle::Full:
        return QStringLiteral("full");
    }
    return QStringLiteral("pill");
}

// Compares against rawValue(), so both directions share one table; the match is exact, and "Pill"
// gives nullopt.
std::optional<ExternalNotchStyle> ExternalNotchStyles::fromRaw(const QString &raw)
{
    for (ExternalNotchStyle style : allCases()) {
        if (rawValue(style) == raw)
            return style;
    }
    return std::nullopt;
}

// Compares instead of casting, so an unknown number never becomes an enum value.
std::optional<ExternalNotchStyle> ExternalNotchStyles::fromInt(int value)
{
    for (ExternalNotchStyle style : allCases()) {
        if (int(style) == value)
            return style;
    }
    return std::nullopt;
}

namespace {
// These names are the keys on disk: renaming one leaves the old value behind, and the preference
// reads as its default again.
const QString kOpenOnHover = QStringLiteral("openOnHover");
const QString kAutoShelfScreenshots = QStringLiteral("autoShelfScreenshots");
const QString kScreenshotFlash = QStringLiteral("screenshotFlash");
const QString kScreenshotHotkey = QStringLiteral("screenshotHotkey");
const QString kShowOnAllDisplays = QStringLiteral("showOnAllDisplays");
const QString kClipboardLimit = QStringLiteral("clipboardLimit");
const QString kKeepAwake = QStringLiteral("keepAwake");
const QString kWindowSnapping = QStringLiteral("windowSnapping");
const QString kShowMusicInNotch = QStringLiteral("showMusicInNotch");
const QString kAutoHidePausedMedia = QStringLiteral("autoHidePausedMedia");
const QString kExternalNotchStyle = QStringLiteral("externalNotchStyle");
const QString kBloomIntensity = QStringLiteral("bloomIntensity");
const QString kHasLaunchedBefore = QStringLiteral("hasLaunchedBefore");

// Desktop Entry rules: an argument is quoted whole, and inside the quotes ", `, $ and \ take a
// backslash; "%" is a field code unless doubled. The value's own escapes come on top.
QString quoteExecArgument(const QString &argument)
{
    QString quoted = QStringLiteral("\"");
    // First pass, the quoting of the argument: a$b becomes "a\$b" and 50% becomes "50%%".
    for (QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    quoted += u'"';
    QString value;
    // Second pass, the escapes of a desktop entry string. It has to follow the quoting because it
    // doubles the backslashes added there too: "a\$b" ends as "a\\$b", and one backslash in a path
    // ends as four. Line breaks must be escaped, or the rest of the path would become a line of
    // its own in the file.
    for (QChar c : quoted) {
        switch (c.unicode()) {
        case '\\':
            value += QStringLiteral("\\\\");
            break;
        case '\n':
            value += QStringLiteral("\\n");
            break;
        case '\t':
            value += QStringLiteral("\\t");
            break;
        case '\r':
            value += QStringLiteral("\\r");
            break;
        default:
            value += c;
        }
    }
    return value;
}
}

SettingsStore::SettingsStore(QObject *parent) : SettingsStore(UserDefaults::standard(), parent) {}

SettingsStore::SettingsStore(UserDefaults &defaults, QObject *parent)
    : SettingsStore(defaults, standardAutostartPath(), parent)
{}

SettingsStore::SettingsStore(UserDefaults &defaults, QString autostartFile, QObject *parent)
    : QObject(parent),
      m_defaults(defaults),
      m_autostartFile(std::move(autostartFile)),
      m_writes(std::make_unique<FileWrites>(QtScheduler::shared(), Clock::system(), FileWrites::defaultRetryDelay,
                                            QStringLiteral("the launch-at-login entry")))
{
    // changed() goes out after a failure as well: launchAtLoginEnabled() reads the file, so a
    // switch that already shows the new wish falls back to the real state. The outcome itself
    // comes second, through launchAtLoginSettled().
    m_writes->whenSettled([this](const QString &, bool written) {
        Q_EMIT changed();
        Q_EMIT launchAtLoginSettled(written);
    });
}

// Defined here, where FileWrites is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
SettingsStore::~SettingsStore() = default;

bool SettingsStore::flush()
{
    // The result is kept in a variable and synchronize() stands first in the condition below, so a
    // login entry that could not be written does not keep the preferences from being saved.
    const bool entry = m_writes->flush();
    // Last, after the features' flushes, which may store values as they end (a removal's
    // trash records): the hook a first store sets up at quit would never run.
    return m_defaults.synchronize() && entry;
}

QString SettingsStore::standardAutostartPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/autostart/halyn.desktop");
}

bool SettingsStore::boolFor(const QString &key, bool fallback) const
{
    return m_defaults.boolValue(key).value_or(fallback);
}

// Shared by the bool setters. As every property notifies through changed(), one write makes
// bindings on the other properties read again too.
void SettingsStore::writeBool(const QString &key, bool value)
{
    m_defaults.setBool(key, value);
    Q_EMIT changed();
}

bool SettingsStore::openOnHover() const
{
    return boolFor(kOpenOnHover, true);
}
void SettingsStore::setOpenOnHover(bool value)
{
    writeBool(kOpenOnHover, value);
}
bool SettingsStore::autoShelfScreenshots() const
{
    return boolFor(kAutoShelfScreenshots, true);
}
void SettingsStore::setAutoShelfScreenshots(bool value)
{
    writeBool(kAutoShelfScreenshots, value);
}
bool SettingsStore::screenshotFlash() const
{
    return boolFor(kScreenshotFlash, true);
}
void SettingsStore::setScreenshotFlash(bool value)
{
    writeBool(kScreenshotFlash, value);
}
bool SettingsStore::screenshotHotkey() const
{
    return boolFor(kScreenshotHotkey, true);
}
void SettingsStore::setScreenshotHotkey(bool value)
{
    writeBool(kScreenshotHotkey, value);
}
bool SettingsStore::showOnAllDisplays() const
{
    return boolFor(kShowOnAllDisplays, false);
}
void SettingsStore::setShowOnAllDisplays(bool value)
{
    writeBool(kShowOnAllDisplays, value);
}
bool SettingsStore::keepAwake() const
{
    return boolFor(kKeepAwake, false);
}
void SettingsStore::setKeepAwake(bool value)
{
    writeBool(kKeepAwake, value);
}
bool SettingsStore::windowSnapping() const
{
    return boolFor(kWindowSnapping, true);
}
void SettingsStore::setWindowSnapping(bool value)
{
    writeBool(kWindowSnapping, value);
}
bool SettingsStore::showMusicInNotch() const
{
    return boolFor(kShowMusicInNotch, false);
}
void SettingsStore::setShowMusicInNotch(bool value)
{
    writeBool(kShowMusicInNotch, value);
}
bool SettingsStore::autoHidePausedMedia() const
{
    return boolFor(kAutoHidePausedMedia, true);
}
void SettingsStore::setAutoHidePausedMedia(bool value)
{
    writeBool(kAutoHidePausedMedia, value);
}
// False until a caller sets it; the store never does so itself.
bool SettingsStore::hasLaunchedBefore() const
{
    return boolFor(kHasLaunchedBefore, false);
}
void SettingsStore::setHasLaunchedBefore(bool value)
{
    writeBool(kHasLaunchedBefore, value);
}

int SettingsStore::clipboardLimit() const
{
    const auto stored = m_defaults.intValue(kClipboardLimit);
    // The range is checked before narrowing: a stored 3000000000 does not fit an int and reads as
    // 50 instead of wrapping to a negative number. Zero and negative values that fit are returned
    // as stored.
    if (!stored || *stored < std::numeric_limits<int>::min() || *stored > std::numeric_limits<int>::max())
        return 50;
    return int(*stored);
}

void SettingsStore::setClipboardLimit(int value)
{
    m_defaults.setInt(kClipboardLimit, value);
    Q_EMIT changed();
}

ExternalNotchStyle SettingsStore::externalNotchStyle() const
{
    const auto raw = m_defaults.stringValue(kExternalNotchStyle);
    // A string that names no style reads as Pill, just like a missing one, and stays in the
    // defaults until the next set.
    return raw ? ExternalNotchStyles::fromRaw(*raw).value_or(ExternalNotchStyle::Pill) : ExternalNotchStyle::Pill;
}

void SettingsStore::setExternalNotchStyle(ExternalNotchStyle value)
{
    // QML can pass a number outside the enum. Without this check rawValue() would turn it into
    // "pill" and overwrite the user's choice; as it is, nothing is stored and no changed() is
    // sent.
    if (!ExternalNotchStyles::allCases().contains(value))
        return;
    m_defaults.setString(kExternalNotchStyle, ExternalNotchStyles::rawValue(value));
    Q_EMIT changed();
}

// Neither this nor the setter limits the range; the number comes back as stored.
double SettingsStore::bloomIntensity() const
{
    return m_defaults.doubleValue(kBloomIntensity).value_or(1.0);
}

void SettingsStore::setBloomIntensity(double value)
{
    m_defaults.setDouble(kBloomIntensity, value);
    Q_EMIT changed();
}

QString SettingsStore::desktopEntryExec(const QString &program)
{
    return quoteExecArgument(program);
}

QString SettingsStore::autostartProgram(const QString &running, const QString &installed)
{
    const QFileInfo info(installed);
    // isFile() is needed beside isExecutable() because folders usually carry the execute
    // permission too.
    return !installed.isEmpty() && info.isFile() && info.isExecutable() ? installed : running;
}

void SettingsStore::setLaunchAtLogin(bool enabled)
{
    if (enabled) {
        // The path goes in with a single arg() call, which does not scan the inserted text again,
        // so percent signs in the path cannot be taken for placeholders. A further chained arg()
        // would break that.
        const QString entry = QStringLiteral("[Desktop Entry]\n"
                                             "Type=Application\n"
                                             "Name=Halyn\n"
                                             "Comment=The notch panel at the top of the screen\n"
                                             "Exec=%1\n"
                                             "Terminal=false\n"
                                             "X-GNOME-Autostart-enabled=true\n")
                                  .arg(desktopEntryExec(autostartProgram(QCoreApplication::applicationFilePath(),
                                                                         QStringLiteral(HALYN_INSTALLED_PROGRAM))));
        m_writes->write(m_autostartFile, entry.toUtf8());
    } else {
        // Switching off deletes the file instead of writing a disabled entry, so edits the user
        // made to it are lost.
        m_writes->remove(m_autostartFile);
    }
}

bool SettingsStore::launchAtLoginEnabled() const
{
    // Read on the main thread when Settings opens: whatever sits at the path must not block it.
    const OutsideFile::Read read = OutsideFile::whole(m_autostartFile, autostartFileLimit);
    // A file that is missing, unreadable or over the limit counts as off.
    if (!read.ok())
        return false;
    bool inEntry = false;
    bool hasExec = false;
    for (const QByteArray &bytes : read.bytes.split('\n')) {
        const QString line = QString::fromUtf8(bytes).trimmed();
        if (line.startsWith(u'[')) {
            // Each group header switches this on or off, so an Exec under a group such as [Desktop
            // Action New] does not count.
            inEntry = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        if (!inEntry)
            continue;
        // Blank lines and others without "=" are skipped. A comment with "=" passes, but its key
        // starts with "#" and matches nothing below.
        const int eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        // Either key turns the entry off at once, whether Exec came before or comes after it. The
        // comparison is exact: "True" does not hide the entry.
        if ((key == QStringLiteral("Hidden") && value == QStringLiteral("true"))
            || (key == QStringLiteral("X-GNOME-Autostart-enabled") && value == QStringLiteral("false")))
            return false;
        if (key == QStringLiteral("Exec") && !value.isEmpty())
            hasExec = true;
    }
    // An entry without a command starts nothing, so it reads as off. The text setLaunchAtLogin()
    // writes has an Exec and enabled=true, and reads as on.
    return hasExec;
}
