#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

// The application a window belongs to, as the desktop knows it.
struct ActiveApplication {
    // The desktop-entry id (without ".desktop"), else the window's WM_CLASS class; empty when
    // the window names no application (no window, the root, the desktop, no WM_CLASS).
    QString id;
    // The entry's localised Name, else the class.
    QString name;
    // The entry's Icon (a theme name or an absolute path); empty for none.
    QString iconName;
    // The entry's freedesktop Categories; empty without an entry.
    QStringList categories;
    // Without an entry icon: the window's own picture (_NET_WM_ICON) at windowIconSide pixels,
    // when it has one; null otherwise.
    QImage windowIcon;

    bool operator==(const ActiveApplication &) const = default;
};

// The frontmost application of the session. Reports a change of application, never a change
// between two windows of the same one. Main thread.
class ActiveApplicationSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The side, in pixels, of a window's own picture: the views' 16-point application icons on
    // screens of up to twice the pixels.
    static constexpr int windowIconSide = 32;

    virtual bool isAvailable() const = 0;
    // Begins watching (idempotent). Nothing is known before frontmostKnown().
    virtual void start() = 0;
    // The frontmost application once known; none before that or where there is no session.
    virtual std::optional<ActiveApplication> frontmost() const = 0;
    // What the installed applications say about an id (name, icon, categories); none for an id
    // no entry has, and before the applications are known.
    virtual std::optional<ActiveApplication> application(const QString &id) const = 0;

Q_SIGNALS:
    // The frontmost application became known for the first time.
    void frontmostKnown();
    // Another application (or none, id empty) became frontmost.
    void activated(const ActiveApplication &application);
    // The installed applications changed: names, icons and categories may read otherwise.
    void applicationsChanged();
};

// No window system to ask (Wayland, offscreen): nothing is ever frontmost.
class UnavailableActiveApplicationSource final : public ActiveApplicationSource {
    Q_OBJECT
public:
    using ActiveApplicationSource::ActiveApplicationSource;
    bool isAvailable() const override { return false; }
    void start() override {}
    std::optional<ActiveApplication> frontmost() const override { return std::nullopt; }
    std::optional<ActiveApplication> application(const QString &) const override { return std::nullopt; }
};

// Seconds since the user's last input of any kind (keys, pointer). Read when asked, never polled.
class IdleTime {
public:
    virtual ~IdleTime() = default;
    // 0 where the window system cannot tell.
    virtual double secondsSinceLastInput() const = 0;
};
