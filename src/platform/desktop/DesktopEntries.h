#pragma once

#include <QList>
#include <QString>
#include <optional>

// An installed application as its XDG desktop entry describes it. Its id is the file name
// without ".desktop" (org.gnome.Rhythmbox3, spotify): the one id the program knows an
// application by.
struct DesktopEntry {
    QString id;
    QString name;     // localised
    QString iconName; // a themed icon name or an absolute path; empty for none
    bool shown = true; // false for NoDisplay/Hidden entries and those not for this desktop
};

// The catalogue of desktop entries, read through GIO (XDG data folders, localisation,
// the desktop's default handlers). Main thread.
class DesktopEntries {
public:
    virtual ~DesktopEntries() = default;
    virtual std::optional<DesktopEntry> entry(const QString &id) const;
    // The desktop's default application for a MIME type (e.g. audio/mpeg).
    virtual std::optional<DesktopEntry> defaultFor(const QString &mimeType) const;
    // The applications that say they open this MIME type, the default first.
    virtual QList<DesktopEntry> handlersFor(const QString &mimeType) const;
    // Every installed entry, shown or not.
    virtual QList<DesktopEntry> all() const;
};

// Launches desktop entries through GIO, never through a shell.
class DesktopLauncher {
public:
    virtual ~DesktopLauncher() = default;
    // False when there is no such entry or it could not be launched.
    virtual bool launch(const QString &id);
};
