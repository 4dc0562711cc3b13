#pragma once

#include "MediaBackend.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

// Where the model's back ends come from: the adapter when its program is there, and the
// fallback it switches to, once and for good, when the adapter fails.
class MediaSources {
public:
    virtual ~MediaSources() = default;
    // Null when the adapter program is not found.
    virtual std::unique_ptr<MediaBackend> adapter() = 0;
    // Null while there is no fallback.
    virtual std::unique_ptr<MediaBackend> fallback() = 0;
};

// Player applications as the desktop knows them, by desktop-entry id.
class PlayerApps {
public:
    struct App {
        QString id;
        QString name;
        QString iconName; // a freedesktop icon name or an absolute path; empty for none
    };
    virtual ~PlayerApps() = default;
    // True while the player's MPRIS name has an owner on the session bus.
    virtual bool isRunning(const QString &id) const = 0;
    // Name and icon from the player's desktop entry; nullopt when there is none.
    virtual std::optional<App> app(const QString &id) const = 0;
    // Installed players that can be opened when nothing plays, in the order to show them.
    virtual QList<App> launchable() const = 0;
    virtual void launch(const QString &id) = 0;
};
