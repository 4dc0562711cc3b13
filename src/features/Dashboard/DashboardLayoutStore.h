#pragma once

#include "FeatureRegistry.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class Clock;
class UserDefaults;

// The dashboard's tile list per profile, kept in the preferences under "dashboardLayouts.v1" as
// a data value holding one compact JSON object: profile name -> array of tile ids, board order.
// An id is a registered `HomeTile`'s id, kept as the text it is: one no feature registered here
// is kept and written back as it was (the board only leaves it out of what it shows).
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
    using TileList = QStringList;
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

    // The profile's stored list as it is (even empty, ids of absent features included), else its
    // default list, else the first four ids of `catalogue` (the registered tiles, in order).
    TileList widgets(const QString &profile, const QStringList &catalogue) const;
    // Replaces the profile's list and writes every profile.
    void set(const TileList &list, const QString &profile);
    // The profile chosen in the header, "Quick" until one is.
    QString profile() const;

    // The list operations of every edit: pure; never an id twice, never past `max`.
    // The ids of `catalogue` the list lacks, in catalogue order.
    static TileList available(const QStringList &catalogue, const TileList &list);
    // Appends the id unless the list holds it or `max` ids already.
    static TileList added(const TileList &list, const QString &id, int max);
    static TileList removed(const TileList &list, const QString &id);
    // The id at `from` (in range, else nothing changes) put at `to` clamped into the list.
    static TileList moved(const TileList &list, qsizetype from, qsizetype to);
    // `edited` (an edit of the ids of `stored` that are in `shown`) with the ids of `stored` not
    // in `shown` put back: each right after the shown id it followed that `edited` still holds
    // (in front where none). So an edit keeps the tiles of absent features, in their order.
    static TileList keepingHidden(const TileList &stored, const TileList &edited, const QStringList &shown);

    // The stored value's profiles: every id kept as it is, a repeated id kept at its first place.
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
