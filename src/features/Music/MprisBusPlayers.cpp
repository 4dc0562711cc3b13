/*
 * Keeps a map of the MPRIS players on a D-Bus connection and turns each request for an id into
 * asynchronous method calls. The map is filled from the bus's list of names and kept current by
 * its owner changes. A request looks the id up in the map, builds a message with call(), hands it
 * to send(), and calls back from the reply handler; longer requests nest one send() in the reply
 * handler of another. When no player serves the id, or an argument is unusable, later() delivers
 * the answer instead, so a callback does not run inside the request itself.
 */
#include "MprisBusPlayers.h"

#include "DBusPropertyMirror.h"
#include "MprisBus.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTimer>
#include <cmath>

namespace {
const QString kTrackList = QStringLiteral("org.mpris.MediaPlayer2.TrackList");
const QString kPlaylists = QStringLiteral("org.mpris.MediaPlayer2.Playlists");
const QString kPrefix = QStringLiteral("org.mpris.MediaPlayer2.");
constexpr const char *kNoTrack = "/org/mpris/MediaPlayer2/TrackList/NoTrack";

// Cuts by the length of the prefix without looking at it, so callers must have checked that the
// name starts with kPrefix. The part from ".instance" on is dropped, so that several running
// copies of one program share an id.
QString suffixId(const QString &busName)
{
    QString id = busName.mid(kPrefix.size());
    const qsizetype instance = id.indexOf(QLatin1String(".instance"));
    if (instance >= 0)
        id.truncate(instance);
    return id;
}

bool ok(const QDBusMessage &reply)
{
    return reply.type() == QDBusMessage::ReplyMessage;
}

// An error reply or one without arguments gives an invalid QVariant, which converts to false, an
// empty string or an empty map. Callers that must tell a failure from an empty value check ok()
// first.
QVariant firstArgument(const QDBusMessage &reply)
{
    return ok(reply) && !reply.arguments().isEmpty() ? MprisBus::plain(reply.arguments().constFirst()) : QVariant();
}

// Track ids are accepted as D-Bus object paths and as plain strings; a value of another type gives
// an empty string, which validTrack() refuses.
QString pathText(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.metaType().id() == QMetaType::QString ? value.toString() : QString();
}

// An `ao` reply: QtDBus hands object paths over as a list of QDBusObjectPath or in an argument.
QStringList paths(const QVariant &value)
{
    QStringList result;
    if (value.metaType() == QMetaType::fromType<QList<QDBusObjectPath>>()) {
        for (const QDBusObjectPath &path : value.value<QList<QDBusObjectPath>>())
            result.append(path.path());
        return result;
    }
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList();
    // A generic list is converted item by item. An item that is neither path nor string leaves an
    // empty string in its place, so the other positions do not shift.
    if (value.metaType().id() == QMetaType::QVariantList) {
        for (const QVariant &item : value.toList())
            result.append(pathText(item));
    }
    return result;
}

// The Playlists interface's ActivePlaylist, (b(oss)): the name when a playlist is active.
std::optional<QString> activePlaylistName(const QDBusMessage &reply)
{
    if (!ok(reply) || reply.arguments().isEmpty())
        return std::nullopt;
    // The raw argument is needed here, not firstArgument(), because the signature can only be
    // checked on the QDBusArgument itself. Properties.Get wraps its value in a variant, which is
    // taken off first.
    QVariant value = reply.arguments().constFirst();
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    if (value.metaType() != QMetaType::fromType<QDBusArgument>())
        return std::nullopt;
    const auto argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("(b(oss))"))
        return std::nullopt; // read only what has the promised shape
    bool valid = false;
    QDBusObjectPath id;
    QString name, icon;
    // The reads must follow the signature exactly: the outer structure, the boolean, the inner
    // structure, then path, name and icon. The icon is read only to get to the end of the inner
    // structure.
    argument.beginStructure();
    argument >> valid;
    argument.beginStructure();
    argument >> id >> name >> icon;
    argument.endStructure();
    argument.endStructure();
    return valid && !name.isEmpty() ? std::optional(name) : std::nullopt;
}

// QDBusObjectPath empties itself when given text that is not a valid object path, so comparing the
// result with the input tests the syntax. "track/7" has no leading slash, comes back empty and is
// refused; "/track/7" comes back unchanged and passes.
bool validTrack(const QString &track)
{
    return !track.isEmpty() && track != QLatin1String(kNoTrack) && QDBusObjectPath(track).path() == track;
}
}

MprisBusPlayers::MprisBusPlayers(QDBusConnection bus, QObject *parent) : MprisPlayers(parent), m_bus(std::move(bus))
{
    // The map then stays empty, so each request is answered as for a player that is not there.
    if (!m_bus.isConnected())
        return; // no players, ever
    const QString dbus = QStringLiteral("org.freedesktop.DBus");
    // Subscribed before ListNames is sent, so a player that appears between the two is not missed.
    // The slot is named by text, so its name and parameter types must match the declaration of
    // onNameOwnerChanged().
    m_bus.connect(dbus, QStringLiteral("/org/freedesktop/DBus"), dbus, QStringLiteral("NameOwnerChanged"), this,
                  SLOT(onNameOwnerChanged(QString, QString, QString)));
    // Any sender: a player is known by its unique name, which sends its changes.
    auto *changes = new DBusPropertyMirror(m_bus, {.path = MprisBus::kPath}, this);
    connect(changes, &DBusPropertyMirror::changed, this, [this](const DBusPropertyChange &change) {
        if (change.interface != MprisBus::kPlayer && change.interface != kTrackList)
            return;
        // The loop does not stop at the first match, because one connection may own several MPRIS
        // names. An entry whose owner is not known yet cannot be matched and is passed over.
        for (const Player &player : std::as_const(m_players)) {
            if (!player.owner.isEmpty() && player.owner == change.sender)
                Q_EMIT changed(player.ids);
        }
    });
    QDBusMessage list = QDBusMessage::createMethodCall(dbus, QStringLiteral("/org/freedesktop/DBus"), dbus,
                                                       QStringLiteral("ListNames"));
    send(list, kStatusTimeoutMs, [this](const QDBusMessage &reply) {
        for (const QString &name : firstArgument(reply).toStringList()) {
            // A name that an owner change has already added is left alone, as its entry knows its
            // owner. The list carries only names, so an entry made here starts without one and
            // add() fills it in from the player's first reply.
            if (name.startsWith(kPrefix) && !m_players.contains(name))
                add(name, QString());
        }
    });
}

// A name can pass straight from one owner to another, with both arguments set. The two steps are
// therefore independent: the old entry goes first, then a new one is made.
void MprisBusPlayers::onNameOwnerChanged(const QString &name, const QString &oldOwner, const QString &newOwner)
{
    if (!name.startsWith(kPrefix))
        return;
    if (!oldOwner.isEmpty()) {
        // The ids are copied before the entry is removed, since the signal needs them afterwards.
        // It goes out only after the removal, so a listener that calls isRunning() no longer finds
        // this entry.
        const QStringList ids = m_players.value(name).ids;
        if (m_players.remove(name))
            Q_EMIT changed(ids);
    }
    if (!newOwner.isEmpty())
        add(name, newOwner);
}

// Makes the entry usable at once under its suffix id, then asks the player for its DesktopEntry
// and adds that as a second id. Listeners hear of the player once now, and again if the second id
// is new.
void MprisBusPlayers::add(const QString &busName, const QString &owner)
{
    Player &player = m_players[busName];
    player = Player{owner, {suffixId(busName)}, ++m_serial};
    const quint64 serial = player.serial;
    Q_EMIT changed(player.ids);
    // The desktop entry it stands for (and, from the reply, its owner when listed).
    QDBusMessage get =
        call(busName, MprisBus::kProperties, QStringLiteral("Get"), {MprisBus::kRoot, QStringLiteral("DesktopEntry")});
    send(get, kStatusTimeoutMs, [this, busName, serial](const QDBusMessage &reply) {
        auto it = m_players.find(busName);
        // The serial tells this entry from a later one under the same name. If the player with
        // serial 3 quits and another takes the name as serial 4, the reply meant for 3 finds 4 in
        // the map and is ignored.
        if (it == m_players.end() || it->serial != serial || !ok(reply))
            return;
        // A reply carries the unique name of its sender, which is what change notices are matched
        // against.
        if (it->owner.isEmpty())
            it->owner = reply.service();
        const QString entry = firstArgument(reply).toString();
        if (!entry.isEmpty() && !it->ids.contains(entry)) {
            it->ids.append(entry);
            Q_EMIT changed(it->ids);
        }
    });
}

// Searches the ids of each entry, as the map is keyed by bus name and a player can have two ids.
// An empty result means that no player serves the id; isRunning() and the requests rely on that.
QString MprisBusPlayers::busNameFor(const QString &id) const
{
    if (id.isEmpty())
        return {};
    for (auto it = m_players.cbegin(); it != m_players.cend(); ++it) {
        if (it->ids.contains(id))
            return it.key();
    }
    return {};
}

QDBusMessage MprisBusPlayers::call(const QString &busName, const QString &interface, const QString &method,
                                   const QList<QVariant> &arguments) const
{
    QDBusMessage message = QDBusMessage::createMethodCall(busName, MprisBus::kPath, interface, method);
    message.setArguments(arguments);
    // Without this, a call to a player that has just quit could make the bus start it again.
    message.setAutoStartService(false);
    return message;
}

// The watcher is a child of this object and the connection has it as context, so replies still due
// when it is destroyed are dropped. That is why handlers may capture `this` without a guard.
void MprisBusPlayers::send(const QDBusMessage &message, int timeoutMs, std::function<void(const QDBusMessage &)> then)
{
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, timeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, then = std::move(then)] {
        // The watcher is still emitting its signal and its reply is read on the next line, so it
        // must not be deleted directly.
        watcher->deleteLater();
        then(watcher->reply());
    });
}

void MprisBusPlayers::later(std::function<void()> fail)
{
    // A timer of zero runs `fail` from the event loop, after the caller has returned, and not at
    // all if this object is destroyed first.
    QTimer::singleShot(0, this, std::move(fail));
}

void MprisBusPlayers::properties(const QString &id, PropertiesDone done)
{
    const QString busName = busNameFor(id);
    if (busName.isEmpty()) {
        later([done] { done(std::nullopt); });
        return;
    }
    send(call(busName, MprisBus::kProperties, QStringLiteral("GetAll"), {MprisBus::kPlayer}), kStatusTimeoutMs,
         [done](const QDBusMessage &reply) {
             if (!ok(reply) || reply.arguments().isEmpty()) {
                 done(std::nullopt);
                 return;
             }
             // The conversion is recursive, so the nested Metadata also arrives as a plain map.
             done(MprisBus::plainMap(reply.arguments().constFirst()));
         });
}

// `done` runs on any reply, an error included: it says that the command is over, not that it
// worked.
void MprisBusPlayers::command(const QString &id, MediaCommand command, Done done)
{
    const QString busName = busNameFor(id);
    if (busName.isEmpty()) {
        later(std::move(done));
        return;
    }
    QString method;
    // Each command needs a case here; one without would be sent with an empty method name.
    switch (command) {
    case MediaCommand::togglePlayPause:
        method = QStringLiteral("PlayPause");
        break;
    case MediaCommand::play:
        method = QStringLiteral("Play");
        break;
    case MediaCommand::pause:
        method = QStringLiteral("Pause");
        break;
    case MediaCommand::nextTrack:
        method = QStringLiteral("Next");
        break;
    case MediaCommand::previousTrack:
        method = QStringLiteral("Previous");
        break;
    }
    send(call(busName, MprisBus::kPlayer, method), kStatusTimeoutMs, [done](const QDBusMessage &) { done(); });
}

// Asks for the metadata first, as SetPosition needs the id of the current track. With a usable id
// it sends SetPosition; otherwise it reads the position and sends a relative Seek. Each branch
// ends in exactly one `done`. The longer way makes three calls, each with its own 4 s limit, so
// the answer can take about 12 s.
void MprisBusPlayers::setPosition(const QString &id, double seconds, Done done)
{
    const QString busName = busNameFor(id);
    if (busName.isEmpty() || !std::isfinite(seconds)) {
        later(std::move(done));
        return;
    }
    // MPRIS counts in microseconds: 83.5 s becomes 83500000, and -2 s becomes 0. The upper bound
    // gives 9e15, well inside a qint64, so the rounding cannot overflow.
    const qint64 target = qint64(std::llround(std::clamp(seconds, 0.0, 9.0e9) * 1e6));
    QDBusMessage get =
        call(busName, MprisBus::kProperties, QStringLiteral("Get"), {MprisBus::kPlayer, QStringLiteral("Metadata")});
    send(get, kStatusTimeoutMs, [this, busName, target, done](const QDBusMessage &reply) {
        const QString track = pathText(firstArgument(reply).toMap().value(QStringLiteral("mpris:trackid")));
        if (validTrack(track)) {
            send(call(busName, MprisBus::kPlayer, QStringLiteral("SetPosition"),
                      {QVariant::fromValue(QDBusObjectPath(track)), QVariant::fromValue(target)}),
                 kStatusTimeoutMs, [done](const QDBusMessage &) { done(); });
            return;
        }
        // Without a track id, move by the distance from where the player is.
        QDBusMessage position = call(busName, MprisBus::kProperties, QStringLiteral("Get"),
                                     {MprisBus::kPlayer, QStringLiteral("Position")});
        send(position, kStatusTimeoutMs, [this, busName, target, done](const QDBusMessage &reply) {
            bool known = false;
            const qint64 now = firstArgument(reply).toLongLong(&known);
            // A failed reply must not pass for position 0, or the Seek would jump ahead by the
            // whole target.
            if (!known) {
                done();
                return;
            }
            // The offset is signed: with a target of 90 s and the player at 30 s it is 60000000,
            // and the other way round -60000000.
            send(call(busName, MprisBus::kPlayer, QStringLiteral("Seek"), {QVariant::fromValue(qint64(target - now))}),
                 kStatusTimeoutMs, [done](const QDBusMessage &) { done(); });
        });
    });
}

// Four calls in a row, each sent from the reply to the one before, gather the list. The first two
// decide whether there is a list at all; if the metadata or the playlist cannot be read, the list
// is still delivered without that part.
void MprisBusPlayers::trackList(const QString &id, TrackListDone done)
{
    const QString busName = busNameFor(id);
    if (busName.isEmpty()) {
        later([done] { done(std::nullopt); });
        return;
    }
    QDBusMessage has =
        call(busName, MprisBus::kProperties, QStringLiteral("Get"), {MprisBus::kRoot, QStringLiteral("HasTrackList")});
    send(has, kQueueTimeoutMs, [this, busName, done](const QDBusMessage &reply) {
        if (!firstArgument(reply).toBool()) {
            done(std::nullopt); // it keeps its queue to itself
            return;
        }
        QDBusMessage tracks =
            call(busName, MprisBus::kProperties, QStringLiteral("Get"), {kTrackList, QStringLiteral("Tracks")});
        send(tracks, kQueueTimeoutMs, [this, busName, done](const QDBusMessage &reply) {
            // Tests the reply, not the value, so an empty queue is delivered as a list without
            // tracks while an error gives nothing.
            if (!ok(reply)) {
                done(std::nullopt);
                return;
            }
            TrackList list;
            list.trackIds = paths(firstArgument(reply));
            QDBusMessage metadata = call(busName, MprisBus::kProperties, QStringLiteral("Get"),
                                         {MprisBus::kPlayer, QStringLiteral("Metadata")});
            // The list is captured by value and filled in further inside the handler, hence
            // `mutable`; the next handler gets its own copy.
            send(metadata, kQueueTimeoutMs, [this, busName, done, list](const QDBusMessage &reply) mutable {
                list.currentTrackId = pathText(firstArgument(reply).toMap().value(QStringLiteral("mpris:trackid")));
                // The playlist's name, where the player has playlists; without, the list has none.
                QDBusMessage active = call(busName, MprisBus::kProperties, QStringLiteral("Get"),
                                           {kPlaylists, QStringLiteral("ActivePlaylist")});
                send(active, kQueueTimeoutMs, [done, list](const QDBusMessage &reply) mutable {
                    list.playlist = activePlaylistName(reply);
                    done(list);
                });
            });
        });
    });
}

void MprisBusPlayers::tracksMetadata(const QString &id, const QStringList &trackIds, MetadataDone done)
{
    const QString busName = busNameFor(id);
    QList<QDBusObjectPath> paths;
    for (const QString &track : trackIds) {
        // One unusable id refuses the whole request before anything is sent. Returning right here
        // also keeps `done` from being scheduled a second time.
        if (!validTrack(track)) {
            later([done] { done(std::nullopt); });
            return;
        }
        paths.append(QDBusObjectPath(track));
    }
    if (busName.isEmpty()) {
        later([done] { done(std::nullopt); });
        return;
    }
    send(call(busName, kTrackList, QStringLiteral("GetTracksMetadata"), {QVariant::fromValue(paths)}), kQueueTimeoutMs,
         [done, trackIds](const QDBusMessage &reply) {
             if (!ok(reply) || reply.arguments().isEmpty()) {
                 done(std::nullopt);
                 return;
             }
             // The answer may leave out or reorder tracks: rows are matched by their track id.
             QHash<QString, QVariantMap> byTrack;
             const QVariant rows = MprisBus::plain(reply.arguments().constFirst());
             for (const QVariant &row : rows.toList()) {
                 const QVariantMap map = MprisBus::plainMap(row);
                 // A row without a track id lands under the empty key. No requested id can match
                 // it, since validTrack() has refused empty ones.
                 byTrack.insert(pathText(map.value(QStringLiteral("mpris:trackid"))), map);
             }
             QList<QVariantMap> result;
             // Built from the request, so the result has one map per requested id. If A, B and C
             // are asked for and the rows are C and A, the result is A's map, an empty map, then
             // C's.
             for (const QString &track : trackIds)
                 result.append(byTrack.value(track));
             done(result);
         });
}

void MprisBusPlayers::goTo(const QString &id, const QString &trackId, Done done)
{
    const QString busName = busNameFor(id);
    if (busName.isEmpty() || !validTrack(trackId)) {
        later(std::move(done));
        return;
    }
    // Has a time limit of its own, 6 s. As with command(), an error reply also ends in `done`.
    send(call(busName, kTrackList, QStringLiteral("GoTo"), {QVariant::fromValue(QDBusObjectPath(trackId))}),
         kPlayTimeoutMs, [done](const QDBusMessage &) { done(); });
}

void MprisBusPlayers::canRaise(const QString &id, std::function<void(bool)> done)
{
    const QString busName = busNameFor(id);
    if (busName.isEmpty()) {
        later([done] { done(false); });
        return;
    }
    send(call(busName, MprisBus::kProperties, QStringLiteral("Get"), {MprisBus::kRoot, QStringLiteral("CanRaise")}),
         kStatusTimeoutMs, [done](const QDBusMessage &reply) {
             const QVariant value = firstArgument(reply);
             // The type is checked because QVariant turns most non-empty text into true; a player
             // that answers with the text "no" would otherwise count as able.
             done(value.metaType().id() == QMetaType::Bool && value.toBool());
         });
}

// Does not ask canRaise() first; a player that refuses answers with an error, which ends in `done`
// like a success.
void MprisBusPlayers::raise(const QString &id, Done done)
{
    const QString busName = busNameFor(id);
    if (busName.isEmpty()) {
        later(std::move(done));
        return;
    }
    send(call(busName, MprisBus::kRoot, QStringLiteral("Raise")), kStatusTimeoutMs,
         [done](const QDBusMessage &) { done(); });
}
