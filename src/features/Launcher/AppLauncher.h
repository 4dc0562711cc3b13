#pragma once

#include "FeatureRegistry.h"
#include "KeyedListModel.h"
#include "WatchToken.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>

class BackgroundRunner;
class DesktopEntries;
struct DesktopEntry;
class DesktopEntriesWatch;
class DesktopLauncher;

// The launcher's applications: the desktop entries the desktop would show (GIO's rules:
// NoDisplay, Hidden, OnlyShowIn/NotShowIn, TryExec), one per desktop-file id with a user's entry
// over the system's, sorted by localized name ignoring case (equal names both listed). It works
// only while the Launcher view watches it: the first watch scans on the pool and follows GIO's
// change notices (each one rescans); the last one lets go of the list, so the next visit scans
// afresh. Scans carry a generation: a result older than the newest applied, or one that returns
// after the watch ended, is dropped. Main thread.
class AppLauncher : public QObject, public Watchable {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_INTERFACES(Watchable)
    // Rows keyed by desktop-file id: appId, name, iconName.
    Q_PROPERTY(KeyedListModel *apps READ appsModel CONSTANT)
    // True once a scan of this watch has been applied (an empty list then means no apps).
    Q_PROPERTY(bool scanned READ isScanned NOTIFY scannedChanged)
    // True while the desktop's application list could not be read (it did not answer in time).
    Q_PROPERTY(bool unreadable READ isUnreadable NOTIFY scannedChanged)

public:
    struct App {
        QString id;
        QString name;
        // A theme icon name or an absolute path; "application-x-executable" when the entry has none.
        QString iconName;
        bool operator==(const App &other) const { return id == other.id; }
    };

    AppLauncher(DesktopEntries &entries, DesktopLauncher &launcher, std::shared_ptr<BackgroundRunner> runner,
                QObject *parent = nullptr);
    ~AppLauncher() override;
    static AppLauncher *create(QQmlEngine *engine, QJSEngine *)
    {
        return FeatureRegistry::singleton<AppLauncher>(engine);
    }

    const QList<App> &apps() const { return m_apps; }
    KeyedListModel *appsModel() const { return m_model; }
    bool isScanned() const { return m_scanned; }
    bool isUnreadable() const { return m_unreadable; }
    bool isWatchingEntries() const { return bool(m_watch); }
    int watchers() const { return m_watchers; }

    // The shown entries, sorted (what a scan computes off the main thread).
    static QList<App> listed(const QList<DesktopEntry> &entries);

    // One watcher more: the first scans (once the catalogue is read) and starts following changes.
    void start();
    // One watcher fewer: the last drops the list and the change notices.
    void stop();
    WatchToken watch() override { return WatchToken::of(this); }

    void scan();
    // Launches the application; a failure changes nothing.
    Q_INVOKABLE void open(const QString &id);

Q_SIGNALS:
    void appsChanged();
    void scannedChanged();

private:
    void apply(quint64 generation, QList<App> apps, bool unreadable = false);

    DesktopEntries &m_entries;
    DesktopLauncher &m_launcher;
    std::shared_ptr<BackgroundRunner> m_runner;
    KeyedListModel *m_model;
    QList<App> m_apps;
    std::unique_ptr<DesktopEntriesWatch> m_watch;
    int m_watchers = 0;
    bool m_scanned = false;
    bool m_unreadable = false;
    // The newest scan started, and the newest applied; stop() moves both past every running scan.
    quint64 m_started = 0;
    quint64 m_applied = 0;
};
