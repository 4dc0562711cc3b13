#pragma once

#include "AppLauncher.h"
#include "KeyedListModel.h"
#include "TakesFeatures.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What the Launcher view shows over the application list: the search text (as typed, not
// trimmed; names containing it ignoring case), the tiles it lets through, their count and which
// content shows. The view makes one per visit (`LauncherState {}`, the launcher from its engine), so
// a visit starts with an empty search. Main thread only.
class LauncherState : public QObject, public TakesFeatures<LauncherState> {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(AppLauncher *launcher READ launcher NOTIFY launcherChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    // Rows keyed by id: appId, name, iconName.
    Q_PROPERTY(KeyedListModel *filtered READ filteredModel CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY filteredChanged)
    Q_PROPERTY(Content content READ content NOTIFY filteredChanged)

public:
    // Loading until the first scan is in; NoApps when it found none; Unreadable when the
    // desktop's application list did not answer.
    enum class Content { Loading, NoApps, NoMatches, Grid, Unreadable };
    Q_ENUM(Content)

    explicit LauncherState(QObject *parent = nullptr);
    explicit LauncherState(AppLauncher *launcher, QObject *parent = nullptr);

    AppLauncher *launcher() const { return m_launcher; }
    void takeFeatures(FeatureRegistry &features);
    void setLauncher(AppLauncher *launcher);
    QString query() const { return m_query; }
    void setQuery(const QString &query);
    QList<AppLauncher::App> filtered() const;
    KeyedListModel *filteredModel() const { return m_filtered; }
    int count() const { return m_filtered->count(); }
    Content content() const;

    // Return in the search field: opens the first tile, if any; true when it did.
    Q_INVOKABLE bool openFirst();
    Q_INVOKABLE void open(const QString &id);

Q_SIGNALS:
    void launcherChanged();
    void queryChanged();
    void filteredChanged();

private:
    void refilter();

    QPointer<AppLauncher> m_launcher;
    QString m_query;
    KeyedListModel *m_filtered;
    QMetaObject::Connection m_appsWatch;
    QMetaObject::Connection m_scannedWatch;
};
