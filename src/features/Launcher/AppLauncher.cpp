/*
 * Turns the desktop entries into a sorted application list and mirrors it into the rows that QML
 * reads. scan() takes the entries, listed() filters and sorts them on the runner, and apply()
 * stores the result back on the main thread. start() and stop() count watchers, so only the first
 * and the last of them set up or tear down.
 */
#include "AppLauncher.h"

#include "BackgroundRunner.h"
#include "DesktopEntries.h"

#include <QCollator>
#include <QPointer>

#include <algorithm>

AppLauncher::AppLauncher(DesktopEntries &entries, DesktopLauncher &launcher, std::shared_ptr<BackgroundRunner> runner,
                         QObject *parent)
    : QObject(parent),
      m_entries(entries),
      m_launcher(launcher),
      m_runner(std::move(runner)),
      m_model(new KeyedListModel({"appId", "name", "iconName"}, this))
{}

AppLauncher::~AppLauncher() = default;

QList<AppLauncher::App> AppLauncher::listed(const QList<DesktopEntry> &entries)
{
    QList<App> apps;
    for (const DesktopEntry &entry : entries) {
        if (!entry.shown)
            continue;
        apps.append({entry.id, entry.name,
                     entry.iconName.isEmpty() ? QStringLiteral("application-x-executable") : entry.iconName});
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Stable, so entries whose names compare equal keep the order they came in.
    std::stable_sort(apps.begin(), apps.end(),
                     [&](const App &a, const App &b) { return collator.compare(a.name, b.name) < 0; });
    return apps;
}

void AppLauncher::start()
{
    if (m_watchers++ > 0)
        return;
    // Watching comes before scanning: while the catalogue is still being read, scan() returns at
    // once and relies on the notice to be called again.
    m_watch = m_entries.watch([this] { scan(); });
    scan();
}

void AppLauncher::stop()
{
    if (m_watchers == 0 || --m_watchers > 0)
        return;
    m_watch.reset();
    // A scan still running belongs to the visit that ended.
    m_applied = ++m_started;
    m_apps.clear();
    m_model->setRows({});
    Q_EMIT appsChanged();
    // apply() sets m_scanned whenever it sets m_unreadable, so the one signal below covers both
    // flags.
    m_unreadable = false;
    if (std::exchange(m_scanned, false))
        Q_EMIT scannedChanged();
}

void AppLauncher::scan()
{
    using Availability = DesktopEntries::Availability;
    const Availability availability = m_entries.availability();
    if (availability == Availability::Reading)
        return; // the catalogue tells when it has read
    const quint64 generation = ++m_started;
    if (availability == Availability::Unavailable) {
        apply(generation, {}, true);
        return;
    }
    QPointer<AppLauncher> self(this);
    // The entries are fetched here, before the task is handed over, so the worker touches only its
    // own copy; self is tested only in the part returned for the main thread.
    m_runner->run([entries = m_entries.all(), self, generation]() -> BackgroundRunner::MainPart {
        QList<App> apps = listed(entries);
        return [self, generation, apps = std::move(apps)]() mutable {
            if (self)
                self->apply(generation, std::move(apps));
        };
    });
}

void AppLauncher::apply(quint64 generation, QList<App> apps, bool unreadable)
{
    // If scan 5 lands before scan 4, m_applied is 5 and 4 is dropped. A stop() while 5 runs sets
    // both counters to 6, so 5 is dropped and the next scan is 7.
    if (generation <= m_applied)
        return;
    m_applied = generation;
    const bool unreadableChanged = std::exchange(m_unreadable, unreadable) != unreadable;
    m_apps = std::move(apps);
    QList<KeyedListModel::Row> rows;
    rows.reserve(m_apps.size());
    for (const App &app : m_apps)
        rows.append({app.id, {app.id, app.name, app.iconName}});
    m_model->setRows(std::move(rows));
    Q_EMIT appsChanged();
    if (!std::exchange(m_scanned, true) || unreadableChanged)
        Q_EMIT scannedChanged();
}

void AppLauncher::open(const QString &id)
{
    m_launcher.launch(id);
}
