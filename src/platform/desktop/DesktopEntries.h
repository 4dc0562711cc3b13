#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "Scheduler.h"

class FolderWatcher;
class ThreadPoolRunner;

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
    // StartupNotify=true: a launch is announced (busy cursor) until its window maps.
    bool startupNotify = false;
};

// A claim on change notices of the installed entries; dropping it ends them.
class DesktopEntriesWatch {
public:
    virtual ~DesktopEntriesWatch() = default;
};

// What the program knows of the installed applications. Main thread. Every answer is at hand:
// nothing here waits on a file or a lock. This base knows no application; the program's is
// `DesktopCatalogue`, tests and the gallery override what they need.
class DesktopEntries {
public:
    enum class Availability {
        Reading, // the first read has not come back yet
        Read,
        Unavailable, // the desktop database did not answer in time (a stuck file); nothing known
    };

    virtual ~DesktopEntries() = default;
    virtual Availability availability() const { return Availability::Read; }
    // The entry of this id, shown or not.
    virtual std::optional<DesktopEntry> entry(const QString &id) const;
    // The desktop's default application for a MIME type (e.g. audio/mpeg).
    virtual std::optional<DesktopEntry> defaultFor(const QString &mimeType) const;
    // The applications that say they open this MIME type, the default first.
    virtual QList<DesktopEntry> handlersFor(const QString &mimeType) const;
    // Every installed entry, shown or not: one per id, a user's entry over the system's, XDG
    // folders in XDG order.
    virtual QList<DesktopEntry> all() const;
    // `changed` runs on the main thread whenever what is known changes (read for the first time,
    // an entry added, changed or removed, given up), until the watch is dropped. None where
    // nothing ever changes.
    virtual std::unique_ptr<DesktopEntriesWatch> watch(std::function<void()> changed);
};

// One read of the desktop database: every entry, and per MIME type the applications that open it
// (ids, the default first) and the default's id. `unreadable` names the file that kept it from
// being read (then nothing else is filled).
struct DesktopSnapshot {
    QList<DesktopEntry> entries;
    QHash<QString, QStringList> handlers;
    QHash<QString, QString> defaults;
    QString unreadable;
};

// What reads and launches desktop entries: GIO in the program, a fake in tests. read() and
// launch() run on the catalogue's own thread only, and may never return (GIO blocks in open()
// on a FIFO named like a desktop entry, holding its lock); follow() on the main thread.
class DesktopDatabase {
public:
    virtual ~DesktopDatabase() = default;
    virtual DesktopSnapshot read() = 0;
    // Starts the entry with these URIs (may be none); `startupId` is what the child is given as
    // DESKTOP_STARTUP_ID when the entry asks for startup notification (empty: none).
    virtual bool launch(const QString &id, const QList<QUrl> &uris, const QByteArray &startupId) = 0;
    // The file that would keep the database from answering (empty: none), asked on the
    // catalogue's thread before each launch: read() checks for itself.
    virtual QString inTheWay() { return {}; }
    // Notices of changed entries or associations, until the claim is dropped.
    virtual std::unique_ptr<DesktopEntriesWatch> follow(std::function<void()> changed) = 0;
};

// GIO's application database (XDG data folders, localisation, mimeapps.list). GIO opens those
// files with a plain open() and reads them whole; before it is asked (a read, a launch), every
// file it would open is opened here through OutsideFile, and a FIFO, device or file over
// `fileCap` makes the read unreadable without asking GIO, so its lock is never held for good.
// Changes are followed through the program's folder watcher, and only those of the files that
// decide applications and defaults are told: entries, the applications folders,
// *mimeapps.list, defaults.list, mimeinfo.cache (a desktop writes its other settings beside
// mimeapps.list all the time). Without a watcher nothing is followed.
class GioDesktopDatabase final : public DesktopDatabase {
public:
    static constexpr qint64 fileCap = 4 << 20;
    // The folders GIO reads (GLib's XDG folders in the program).
    struct Folders {
        QString dataHome;
        QStringList dataDirs;
        QString configHome;
        QStringList configDirs;
        static Folders standard();
    };

    explicit GioDesktopDatabase(Folders folders = Folders::standard(), FolderWatcher *watcher = nullptr);
    // The first file under `folders` that GIO would read and that is no regular file or over the
    // cap; empty when there is none.
    static QString obstacle(const Folders &folders);

    DesktopSnapshot read() override;
    bool launch(const QString &id, const QList<QUrl> &uris, const QByteArray &startupId) override;
    QString inTheWay() override { return obstacle(m_folders); }
    std::unique_ptr<DesktopEntriesWatch> follow(std::function<void()> changed) override;

private:
    Folders m_folders;
    FolderWatcher *m_watcher;
};

// The program's catalogue: the database is read on ONE thread of the catalogue's own
// (ThreadPoolRunner::ownThread, which the quit's bounded wait covers) and the read is kept; queries answer from what
// was kept, and a type no application names answers from its parent types (text/x-csrc from
// text/plain). A first read that has not come back after `giveUp` leaves the catalogue
// Unavailable (a late read is still taken). A refused read or launch (a file in the way) leaves it
// Unavailable too, what was read before still answering queries; a change, a new watch or a
// launch reads again. Changes are taken together: the first reads `settle` later, with those that
// came meanwhile; while one read runs, a change only asks for one more after it. Launches run on
// the same thread, in order; one that has not answered after `giveUp` is reported failed. Dropping
// the catalogue never waits: a job stuck in the database keeps the database and is left to the
// quit's bounded wait, and what it returns late is dropped.
class DesktopCatalogue final : public DesktopEntries {
public:
    static constexpr double giveUp = 5.0; // seconds
    static constexpr double settle = 1.0; // seconds

    DesktopCatalogue(Scheduler &scheduler, std::shared_ptr<DesktopDatabase> database);
    ~DesktopCatalogue() override;

    Availability availability() const override { return m_availability; }
    std::optional<DesktopEntry> entry(const QString &id) const override;
    std::optional<DesktopEntry> defaultFor(const QString &mimeType) const override;
    QList<DesktopEntry> handlersFor(const QString &mimeType) const override;
    QList<DesktopEntry> all() const override;
    std::unique_ptr<DesktopEntriesWatch> watch(std::function<void()> changed) override;

    // Starts the entry with `uris` on the catalogue's thread; `done` gets the answer on the main
    // thread (false at once while the catalogue is Unavailable, or after `giveUp` without one).
    void launch(const QString &id, const QList<QUrl> &uris, const QByteArray &startupId,
                std::function<void(bool)> done);
    // Reads again when the last read or launch was refused: the file in the way may be gone
    // where no folder watch sees it (a launch does this by itself).
    void recheck();

private:
    class Watch;
    void read();
    void changed();
    void apply(DesktopSnapshot snapshot);
    void refused(const QString &path);
    void notify();
    QStringList typesOf(const QString &mimeType) const;
    void answered(quint64 launch, bool launched);

    Scheduler &m_scheduler;
    std::shared_ptr<DesktopDatabase> m_database;
    // Its answers never reach the catalogue once it is gone.
    std::shared_ptr<ThreadPoolRunner> m_thread;
    std::shared_ptr<const DesktopSnapshot> m_snapshot;
    QHash<QString, qsizetype> m_byId;
    Availability m_availability = Availability::Reading;
    bool m_reading = false;
    bool m_readAgain = false;
    bool m_refused = false;
    QString m_inTheWay; // said once while the same file is in the way
    TaskHandle m_firstReadGivenUp;
    TaskHandle m_settling;
    using Watchers = std::map<quint64, std::function<void()>>;
    std::shared_ptr<Watchers> m_watchers = std::make_shared<Watchers>();
    quint64 m_nextWatcher = 0;
    std::unique_ptr<DesktopEntriesWatch> m_following;
    struct Launch {
        std::function<void(bool)> done;
        TaskHandle givenUp;
    };
    std::map<quint64, Launch> m_launches;
    quint64 m_nextLaunch = 0;
};

class StartupAnnouncer;

// Launches desktop entries, never through a shell: the database expands the Exec line's field
// codes into an argument list. Main thread; returns at once.
class DesktopLauncher {
public:
    virtual ~DesktopLauncher() = default;
    // `done` (may be empty) gets false when there is no such entry, it could not be launched or
    // the desktop database did not answer in time.
    virtual void launch(const QString &id, std::function<void(bool)> done = {}) = 0;
};

// The program's launcher, through the catalogue's thread. With an announcer that is available (an
// X11 session) each launch of an entry that asks for startup notification gets an id of its own
// (the child's DESKTOP_STARTUP_ID), announced on the main thread before the launch and ended again
// when it fails; without one, no id.
class CatalogueLauncher final : public DesktopLauncher {
public:
    explicit CatalogueLauncher(DesktopCatalogue &catalogue, std::shared_ptr<StartupAnnouncer> announcer = nullptr);
    ~CatalogueLauncher() override;
    void launch(const QString &id, std::function<void(bool)> done = {}) override;

private:
    DesktopCatalogue &m_catalogue;
    std::shared_ptr<StartupAnnouncer> m_announcer;
};
