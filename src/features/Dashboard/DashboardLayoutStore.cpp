/*
 * Loads the tile lists of the dashboard's profiles, answers which list a profile shows and writes
 * changes back. The constructor decodes the stored bytes into m_layouts; from then on reads come
 * from that map, and set() changes the map, signals and saves all of it. The static list functions
 * return a new list and store nothing, so a caller edits a copy and passes it to set(). Bytes that
 * could not be read in full wait in m_unreadable until the first set(), which puts them aside
 * before overwriting the key. The chosen profile is not held here but read from the preferences on
 * each call.
 */
#include "DashboardLayoutStore.h"

#include "Clock.h"
#include "Log.h"
#include "UserDefaults.h"
#include "panel/DashboardProfile.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>

const QString DashboardLayoutStore::key = QStringLiteral("dashboardLayouts.v1");

DashboardLayoutStore::DashboardLayoutStore(UserDefaults &defaults, const Clock &clock, QObject *parent)
    : QObject(parent), m_defaults(defaults), m_clock(clock)
{
    std::optional<Layouts> stored;
    if (const auto bytes = m_defaults.dataValue(key)) {
        QString problem;
        stored = decode(*bytes, &problem);
        if (!problem.isEmpty()) {
            // The raw bytes are kept even when some profiles were decoded, because the next save
            // writes only what m_layouts holds.
            m_unreadable = *bytes;
            Log::write(QStringLiteral("%1 in %2 is unreadable (%3); %4")
                           .arg(key, m_defaults.filePath(), problem,
                                stored ? QStringLiteral("the other profiles are kept")
                                       : QStringLiteral("showing the default boards")));
        }
    }
    // Only a value that is missing or not an object brings in the whole default table. An object
    // with some members lost is used as it is, and widgets() fills the gaps.
    m_layouts = stored ? *stored : DashboardLayoutStore::defaults();
    connect(&m_defaults, &UserDefaults::changed, this, [this](const QString &changed) {
        // The preferences report each changed key here, so the others are filtered out.
        if (changed == QLatin1String(DashboardProfile::key))
            Q_EMIT profileChanged();
    });
}

const DashboardLayoutStore::Layouts &DashboardLayoutStore::defaults()
{
    static const Layouts table = {
        {QStringLiteral("Quick"), {"nowPlaying", "weather", "system", "toggles"}},
        {QStringLiteral("Work"), {"agenda", "pomodoro", "system", "toggles"}},
        {QStringLiteral("Personal"), {"nowPlaying", "weather", "devices", "agenda"}},
    };
    return table;
}

DashboardLayoutStore::TileList DashboardLayoutStore::widgets(const QString &profile, const QStringList &catalogue) const
{
    // Presence in the map decides, not the content: a profile whose tiles were all removed stays
    // empty and does not fall back to its defaults.
    if (const auto it = m_layouts.constFind(profile); it != m_layouts.cend())
        return *it;
    if (const auto it = defaults().constFind(profile); it != defaults().cend())
        return *it;
    return catalogue.mid(0, 4);
}

void DashboardLayoutStore::set(const TileList &list, const QString &profile)
{
    m_layouts.insert(profile, list);
    // Listeners run before the save, which is fine for widgets() since it reads the map changed
    // above.
    Q_EMIT layoutsChanged();
    if (m_unreadable) {
        // Must come before setData, which replaces the only stored copy. The reset makes this
        // happen once, not at each later save.
        m_defaults.setAside(key, *m_unreadable, m_clock.now());
        m_unreadable.reset();
    }
    m_defaults.setData(key, encode(m_layouts));
}

QString DashboardLayoutStore::profile() const
{
    return m_defaults.stringValue(QLatin1String(DashboardProfile::key))
        .value_or(QLatin1String(DashboardProfile::defaultValue));
}

DashboardLayoutStore::TileList DashboardLayoutStore::available(const QStringList &catalogue, const TileList &list)
{
    TileList ids;
    for (const QString &id : catalogue) {
        if (!list.contains(id))
            ids.append(id);
    }
    return ids;
}

DashboardLayoutStore::TileList DashboardLayoutStore::added(const TileList &list, const QString &id, int max)
{
    if (list.contains(id) || list.size() >= max)
        return list;
    TileList next = list;
    next.append(id);
    return next;
}

DashboardLayoutStore::TileList DashboardLayoutStore::removed(const TileList &list, const QString &id)
{
    TileList next = list;
    next.removeAll(id);
    return next;
}

DashboardLayoutStore::TileList DashboardLayoutStore::moved(const TileList &list, qsizetype from, qsizetype to)
{
    if (from < 0 || from >= list.size())
        return list;
    TileList next = list;
    const QString id = next.takeAt(from);
    // With the id taken out, the list is one shorter, so size - 1 of the old list means the end.
    // For a, b, c, moving 0 to 9 leaves b, c, clamps 9 to 2 and gives b, c, a.
    next.insert(std::clamp<qsizetype>(to, 0, list.size() - 1), id);
    return next;
}

DashboardLayoutStore::TileList DashboardLayoutStore::keepingHidden(const TileList &stored, const TileList &edited,
                                                                   const QStringList &shown)
{
    TileList leading;
    QHash<QString, TileList> following;
    // The last shown id that the edit still holds; hidden ids are filed under it. With stored a,
    // x, b, y, where x and y are hidden, the edit b, a gives b, y, a, x. If the edit is just b,
    // then a is no anchor, x goes to the front and the outcome is x, b, y.
    const QString *anchor = nullptr;
    for (const QString &id : stored) {
        if (!shown.contains(id))
            (anchor ? following[*anchor] : leading).append(id);
        else if (edited.contains(id))
            anchor = &id;
    }
    TileList next = leading;
    for (const QString &id : edited) {
        next.append(id);
        next.append(following.value(id));
    }
    return next;
}

std::optional<DashboardLayoutStore::Layouts> DashboardLayoutStore::decode(const QByteArray &bytes, QString *problem)
{
    const auto tell = [problem](const QString &what) {
        // Only the first problem is reported; later ones do not overwrite it.
        if (problem && problem->isEmpty())
            *problem = what;
    };
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        tell(QStringLiteral("not JSON at byte %1").arg(error.offset));
        return std::nullopt;
    }
    if (!document.isObject()) {
        tell(QStringLiteral("wrong type"));
        return std::nullopt;
    }
    Layouts layouts;
    const QJsonObject object = document.object();
    for (auto member = object.constBegin(); member != object.constEnd(); ++member) {
        const QJsonValue value = member.value();
        const QJsonArray ids = value.toArray();
        // toArray() gives an empty array for any other type, so isArray() has to be asked too. A
        // truly empty array passes and stays an empty list.
        const bool strings =
            value.isArray() && std::all_of(ids.begin(), ids.end(), [](const QJsonValue &id) { return id.isString(); });
        if (!strings) {
            tell(QStringLiteral("profile \"%1\" is not a list of tiles").arg(member.key()));
            continue;
        }
        TileList list;
        for (const QJsonValue &id : ids) {
            if (!list.contains(id.toString()))
                list.append(id.toString());
        }
        layouts.insert(member.key(), list);
    }
    return layouts;
}

QByteArray DashboardLayoutStore::encode(const Layouts &layouts)
{
    QJsonObject object;
    for (auto it = layouts.cbegin(); it != layouts.cend(); ++it) {
        object.insert(it.key(), QJsonArray::fromStringList(*it));
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
