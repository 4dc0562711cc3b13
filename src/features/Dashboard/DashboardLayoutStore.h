#pragma once

#include "DashboardWidget.h"
#include "FeatureRegistry.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class Clock;
class UserDefaults;

// The dashboard's tile list per profile, kept in the preferences under "dashboardLayouts.v1" as
// a data value holding one compact JSON object: profile name -> array of raw ids, board order.
// Read once, when made; every `set` writes every profile at once. A profile the stored object
// lacks follows the default table (and a profile without defaults the catalogue's first four).
// The stored object is read member by member: a member that is no array of strings is dropped
// (that profile follows its defaults), the others are kept. A value that is not an object, or
// lost a member, is logged when loaded and kept aside under
// "dashboardLayouts.v1.unreadable-<yyyyMMdd-HHmmss>" before the first save replaces it.
//
// Also the profile the header's pill chose ("dashboardProfile", which it alone writes).
// Main thread only.
class DashboardLayoutStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString profile READ profile NOTIFY profileChanged)

public:
    using TileList = QList<DashboardWidget>;
    using Layouts = QMap<QString, TileList>;

    static const QString key;
    // The board's largest row.
    static constexpr int maxTiles = 5;

    DashboardLayoutStore(UserDefaults &defaults, const Clock &clock, QObject *parent = nullptr);
    static DashboardLayoutStore *create(QQmlEngine *engine, QJSEngine *)
    {
        return FeatureRegistry::singleton<DashboardLayoutStore>(engine);
    }

    const Layouts &layouts() const { return m_layouts; }
    // "Quick", "Work" and "Personal".
    static const Layouts &defaults();

    // The profile's stored list as it is (even empty), else its default list, else the first
    // four kinds of the catalogue.
    TileList widgets(const QString &profile) const;
    // Replaces the profile's list and writes every profile.
    void set(const TileList &list, const QString &profile);
    // The profile chosen in the header, "Quick" until one is.
    QString profile() const;

    // The list operations of every edit: pure; never a kind twice, never past `max`.
    // The kinds the list lacks, in catalogue order.
    static TileList available(const TileList &list);
    // Appends the kind unless the list holds it or `max` kinds already.
    static TileList added(const TileList &list, DashboardWidget kind, int max);
    static TileList removed(const TileList &list, DashboardWidget kind);
    // The kind at `from` (in range, else nothing changes) put at `to` clamped into the list.
    static TileList moved(const TileList &list, qsizetype from, qsizetype to);

    // The stored value's profiles: unknown ids dropped, a repeated id kept at its first place.
    // nullopt when the bytes are not a JSON object; a member that is not an array of strings is
    // left out. `problem` tells what was lost (empty when nothing was).
    static std::optional<Layouts> decode(const QByteArray &bytes, QString *problem = nullptr);
    static QByteArray encode(const Layouts &layouts);

Q_SIGNALS:
    void layoutsChanged();
    void profileChanged();

private:
    UserDefaults &m_defaults;
    const Clock &m_clock;
    Layouts m_layouts;
    // The value that lost something when read, until it is kept aside at the first save.
    std::optional<QByteArray> m_unreadable;
};
