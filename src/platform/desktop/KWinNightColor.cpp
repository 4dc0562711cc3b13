/*
 * Follows KWin's Night Color over D-Bus and switches it off by holding an inhibition, on by
 * releasing it. Two property mirrors stand for the two places KWin may offer it; the first that
 * loads becomes `m_place`, feeds the state through take() and is where inhibit and uninhibit calls
 * go. setOn() records the wish in `m_wantOff`, and the reply to a pending inhibit call is checked
 * against it, so quick toggling ends in the last state asked for. When KWin's bus name changes
 * owner, forget() drops everything and loading starts over.
 */
#include "KWinNightColor.h"

#include "DBusPropertyMirror.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

namespace {
const QString kService = QStringLiteral("org.kde.KWin");

struct Place {
    QString path;
    QString interface;
};
// Tried in this order; the index of an entry here is also the index of its mirror and the value of
// `m_place`.
const std::array<Place, 2> places{{
    {QStringLiteral("/ColorCorrect"), QStringLiteral("org.kde.kwin.ColorCorrect")},
    {QStringLiteral("/org/kde/KWin/NightLight"), QStringLiteral("org.kde.KWin.NightLight")},
}};
}

KWinNightColor::KWinNightColor(QDBusConnection bus, QObject *parent) : QObject(parent), m_bus(std::move(bus))
{
    // Without a bus no mirror is made and nothing ever loads, so `m_present` stays false and
    // setOn() refuses.
    if (!m_bus.isConnected())
        return;
    for (int i = 0; i < int(places.size()); ++i) {
        auto *mirror = new DBusPropertyMirror(m_bus,
                                              {.service = kService,
                                               .path = places[size_t(i)].path,
                                               .interface = places[size_t(i)].interface,
                                               .timeoutMs = 5000},
                                              this);
        m_places[size_t(i)] = mirror;
        connect(mirror, &DBusPropertyMirror::loaded, this, [this, i, mirror] {
            m_place = i;
            take(*mirror);
        });
        // Plasma 6 keeps it elsewhere; without either KWin has no Night Color to offer.
        connect(mirror, &DBusPropertyMirror::failed, this, [this, i] {
            // Moves on only while no place has answered, so a failed reload of the place in use
            // does not start the search again. After the last place, load() gets an index past the
            // end and does nothing.
            if (m_place < 0)
                load(i + 1);
        });
        connect(mirror, &DBusPropertyMirror::changed, this, [this, i, mirror] {
            if (m_place == i)
                take(*mirror);
        });
    }
    // Set up before the first load. A KWin restart is told as a change of owner, an exit as an
    // empty new owner, after which there is nothing to load.
    auto *watcher = new QDBusServiceWatcher(kService, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &owner) {
                forget();
                if (!owner.isEmpty())
                    load(0);
            });
    load(0);
}

KWinNightColor::~KWinNightColor()
{
    // KWin ends an inhibition whose owner left the bus; ours ends now.
    if (m_cookie)
        uninhibit();
}

void KWinNightColor::load(int place)
{
    if (place < int(places.size()))
        m_places[size_t(place)]->load();
}

void KWinNightColor::take(const DBusPropertyMirror &mirror)
{
    // The first load counts as a change even when both flags are at their defaults, because Night
    // Color has just become available. A property the mirror does not have leaves the old value.
    bool any = !m_present;
    m_present = true;
    if (const auto enabled = mirror.flag(QStringLiteral("enabled")); enabled && *enabled != m_enabled) {
        m_enabled = *enabled;
        any = true;
    }
    if (const auto running = mirror.flag(QStringLiteral("running")); running && *running != m_running) {
        m_running = *running;
        any = true;
    }
    if (any)
        Q_EMIT changed();
}

void KWinNightColor::forget()
{
    // Makes the reply to an inhibit call still under way count as stale, since its cookie belongs
    // to the former owner.
    ++m_generation;
    for (DBusPropertyMirror *mirror : m_places)
        if (mirror)
            mirror->forget();
    m_place = -1;
    m_cookie.reset();
    m_inhibiting = false;
    m_wantOff = false;
    // Noted before the flags are cleared, so listeners are told only if there was something to
    // lose; they are told last, when all the state is already reset.
    const bool was = m_present || m_enabled || m_running;
    m_present = m_enabled = m_running = false;
    if (was)
        Q_EMIT changed();
}

// Returns whether the wish is met or under way. False means Night Color is absent, is not enabled
// when asked to go off, or is not running for a reason other than our inhibition when asked to go
// on.
bool KWinNightColor::setOn(bool on)
{
    if (!m_present)
        return false;
    if (on) {
        m_wantOff = false;
        if (m_cookie) {
            uninhibit();
            return true;
        }
        // Running already, or our inhibition is still on its way and goes when it arrives.
        return m_running || m_inhibiting;
    }
    if (!m_enabled)
        return false;
    m_wantOff = true;
    // At most one inhibition is held or requested at a time, so a repeated "off" sends nothing
    // new.
    if (!m_cookie && !m_inhibiting)
        inhibit();
    return true;
}

void KWinNightColor::inhibit()
{
    m_inhibiting = true;
    const quint64 generation = m_generation;
    const Place &place = places[size_t(m_place)];
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, place.path, place.interface, QStringLiteral("inhibit"));
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        // forget() has run since the call was sent and already reset `m_inhibiting`, which may by
        // now stand for a newer call.
        if (generation != m_generation)
            return;
        m_inhibiting = false;
        const QDBusPendingReply<uint> reply = *watcher;
        // Covers the 5-second timeout too. No cookie is kept, so the next setOn(false) asks again.
        if (reply.isError())
            return;
        m_cookie = reply.value();
        // "On" was asked for while the call was under way, so the inhibition is given back as soon
        // as its cookie is known.
        if (!m_wantOff)
            uninhibit();
        // Read back what KWin does now, should it not say.
        load(m_place);
    });
}

void KWinNightColor::uninhibit()
{
    if (!m_cookie || m_place < 0)
        return;
    const Place &place = places[size_t(m_place)];
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, place.path, place.interface, QStringLiteral("uninhibit"));
    call << *m_cookie;
    // Cleared only after its value went into the message, so a second call returns early and no
    // cookie is given back twice.
    m_cookie.reset();
    m_bus.send(call);
    load(m_place);
}
