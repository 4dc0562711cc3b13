#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// An installed application as its XDG desktop entry describes it. Its id is the file name
// without ".desktop" (org.gnome.Rhythmbox3, spotify): the one id the program knows an
// application by.
struct DesktopEntry {
    QString id;
    QString name; // localised
    QString iconName; // a themed icon name or an absolute path; empty for none
    bool shown = true; // false for NoDisplay/Hidden entries and those not for this desktop
    // What ties a running program's windows to the entry: StartupWMClass, and the program the
    // entry runs (Exec's first word, a name or a path).
    QString startupWMClass;
    QString executable;
    // The freedesktop Categories ("Development", "Office", …).
    QStringList categories;
};

// A claim on change notices of the installed entries; dropping it ends them.
class DesktopEntriesWatch {
public:
    virtual ~DesktopEntriesWatch() = default;
};

// The catalogue of desktop entries, read through GIO (XDG data folders, localisation,
// the desktop's default handlers). Main thread, except all(), which also runs on the pool
// (GIO guards its folder cache with a lock).
class DesktopEntries {
public:
    virtual ~DesktopEntries() = default;
    virtual std::optional<DesktopEntry> entry(const QString &id) const;
    // The desktop's default application for a MIME type (e.g. audio/mpeg).
    virtual std::optional<DesktopEntry> defaultFor(const QString &mimeType) const;
    // The applications that say they open this MIME type, the default first.
    virtual QList<DesktopEntry> handlersFor(const QString &mimeType) const;
    // Every installed entry, shown or not: one per id, a user's entry over the system's, XDG
    // folders in XDG order.
    virtual QList<DesktopEntry> all() const;
    // `changed` runs on the main thread whenever an entry is added, changed or removed (GIO's
    // GAppInfoMonitor), until the watch is dropped.
    virtual std::unique_ptr<DesktopEntriesWatch> watch(std::function<void()> changed);
};

class StartupAnnouncer;

// Launches desktop entries through GIO, never through a shell: GIO expands the Exec line's field
// codes into an argument list. With an announcer that is available (an X11 session) each launch
// of an entry that asks for startup notification gets an id of its own (the child's
// DESKTOP_STARTUP_ID, announced), ended again when the launch fails; without one, no id.
class DesktopLauncher {
public:
    explicit DesktopLauncher(std::shared_ptr<StartupAnnouncer> announcer = nullptr);
    virtual ~DesktopLauncher();
    // False when there is no such entry or it could not be launched.
    virtual bool launch(const QString &id);

private:
    std::shared_ptr<StartupAnnouncer> m_announcer;
};
