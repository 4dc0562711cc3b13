#include "KWinNightColor.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

#include <array>

namespace {
const QString kService = QStringLiteral("org.kde.KWin");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

struct Place {
    QString path;
    QString interface;
};
const std::array<Place, 2> places{{
    {QStringLiteral("/ColorCorrect"), QStringLiteral("org.kde.kwin.ColorCorrect")},
    {QStringLiteral("/org/kde/KWin/NightLight"), QStringLiteral("org.kde.KWin.NightLight")},
}};

QVariantMap readMap(const QVariant &value)
{
    QVariantMap map;
    if (value.canConvert<QDBusArgument>()) {
        const QDBusArgument argument = value.value<QDBusArgument>();
        if (argument.currentType() == QDBusArgument::MapType)
            argument >> map;
    } else if (value.metaType() == QMetaType::fromType<QVariantMap>()) {
        map = value.toMap();
    }
    for (auto it = map.begin(); it != map.end(); ++it)
        if (it->metaType() == QMetaType::fromType<QDBusVariant>())
            *it = it->value<QDBusVariant>().variant();
    return map;
}

std::optional<bool> flag(const QVariantMap &properties, const QString &name)
{
    const QVariant v = properties.value(name);
    if (v.metaType().id() != QMetaType::Bool)
        return std::nullopt;
    return v.toBool();
}
}

KWinNightColor::KWinNightColor(QDBusConnection bus, QObject *parent) : QObject(parent), m_bus(std::move(bus))
{
    if (!m_bus.isConnected())
        return;
    for (const Place &place : places)
        m_bus.connect(kService, place.path, kProperties, QStringLiteral("PropertiesChanged"), this,
                      SLOT(onPropertiesChanged(QDBusMessage)));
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
    if (place >= int(places.size()))
        return;
    const quint64 generation = m_generation;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, places[size_t(place)].path, kProperties, QStringLiteral("GetAll"));
    call << places[size_t(place)].interface;
    call.setAutoStartService(false);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, place, generation] {
        watcher->deleteLater();
        if (generation != m_generation)
            return;
        const QDBusMessage reply = watcher->reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            // Plasma 6 keeps it elsewhere; without either KWin has no Night Color to offer.
            if (m_place < 0)
                load(place + 1);
            return;
        }
        m_place = place;
        take(readMap(reply.arguments().constFirst()));
    });
}

void KWinNightColor::take(const QVariantMap &properties)
{
    bool any = !m_present;
    m_present = true;
    if (const auto enabled = flag(properties, QStringLiteral("enabled")); enabled && *enabled != m_enabled) {
        m_enabled = *enabled;
        any = true;
    }
    if (const auto running = flag(properties, QStringLiteral("running")); running && *running != m_running) {
        m_running = *running;
        any = true;
    }
    if (any)
        Q_EMIT changed();
}

void KWinNightColor::forget()
{
    ++m_generation;
    m_place = -1;
    m_cookie.reset();
    m_inhibiting = false;
    m_wantOff = false;
    const bool was = m_present || m_enabled || m_running;
    m_present = m_enabled = m_running = false;
    if (was)
        Q_EMIT changed();
}

void KWinNightColor::onPropertiesChanged(const QDBusMessage &message)
{
    if (m_place < 0 || message.path() != places[size_t(m_place)].path || message.arguments().size() < 2
        || message.arguments().at(0).toString() != places[size_t(m_place)].interface)
        return;
    take(readMap(message.arguments().at(1)));
}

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
        if (generation != m_generation)
            return;
        m_inhibiting = false;
        const QDBusPendingReply<uint> reply = *watcher;
        if (reply.isError())
            return;
        m_cookie = reply.value();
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
    m_cookie.reset();
    m_bus.send(call);
    load(m_place);
}
