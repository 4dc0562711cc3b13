/*
 * Filters the launcher's applications by the search text and keeps the resulting tiles in
 * m_filtered. A new launcher, a new query or a changed application list leads to refilter(), which
 * replaces the rows and then signals. content() combines the launcher's flags with those rows, so
 * it is current only after refilter() has run.
 */
#include "LauncherState.h"

LauncherState::LauncherState(QObject *parent) : LauncherState(nullptr, parent) {}

LauncherState::LauncherState(AppLauncher *launcher, QObject *parent)
    : QObject(parent), m_filtered(new KeyedListModel({"appId", "name", "iconName"}, this))
{
    setLauncher(launcher);
}

void LauncherState::setLauncher(AppLauncher *launcher)
{
    if (m_launcher == launcher)
        return;
    disconnect(m_appsWatch);
    disconnect(m_scannedWatch);
    m_launcher = launcher;
    if (launcher) {
        m_appsWatch = connect(launcher, &AppLauncher::appsChanged, this, &LauncherState::refilter);
        // The launcher emits appsChanged before it sets its scanned flag, so after a first scan
        // that finds nothing this second signal is what moves the view from Loading to NoApps.
        m_scannedWatch = connect(launcher, &AppLauncher::scannedChanged, this, &LauncherState::filteredChanged);
    }
    Q_EMIT launcherChanged();
    refilter();
}

void LauncherState::setQuery(const QString &query)
{
    if (m_query == query)
        return;
    m_query = query;
    Q_EMIT queryChanged();
    refilter();
}

QList<AppLauncher::App> LauncherState::filtered() const
{
    if (!m_launcher)
        return {};
    if (m_query.isEmpty())
        return m_launcher->apps();
    QList<AppLauncher::App> kept;
    for (const AppLauncher::App &app : m_launcher->apps())
        if (app.name.contains(m_query, Qt::CaseInsensitive))
            kept.append(app);
    return kept;
}

LauncherState::Content LauncherState::content() const
{
    // Tested first because an unreadable list is also empty and scanned, and would otherwise pass
    // for NoApps.
    if (m_launcher && m_launcher->isUnreadable())
        return Content::Unreadable;
    if (!m_launcher || m_launcher->apps().isEmpty())
        return m_launcher && m_launcher->isScanned() ? Content::NoApps : Content::Loading;
    return m_filtered->count() == 0 ? Content::NoMatches : Content::Grid;
}

void LauncherState::refilter()
{
    QList<KeyedListModel::Row> rows;
    for (const AppLauncher::App &app : filtered())
        rows.append({app.id, {app.id, app.name, app.iconName}});
    m_filtered->setRows(std::move(rows));
    // Emitted even when the rows are the same, since content() may have changed without them.
    Q_EMIT filteredChanged();
}

bool LauncherState::openFirst()
{
    if (!m_launcher || m_filtered->count() == 0)
        return false;
    // The row key is the application id, which is what open() takes.
    m_launcher->open(m_filtered->keyAt(0));
    return true;
}

void LauncherState::open(const QString &id)
{
    if (m_launcher)
        m_launcher->open(id);
}

void LauncherState::takeFeatures(FeatureRegistry &features)
{
    setLauncher(features.get<AppLauncher>());
}
