/*
 * Runs DBusPropertyMirror against a fake D-Bus service on a private bus and checks what it caches,
 * what it reports and what it passes over. FakeThings answers GetAll from a map, while the fixture
 * sends PropertiesChanged by hand and collects the mirror's loaded, failed and changed signals in
 * lists. Service and client are two connections to one bus, so calls, answers and signals travel
 * as real messages and arrive later. A test therefore listens first, then loads or announces, and
 * waits on a list before it reads the mirror.
 */
#include "DBusPropertyMirror.h"
#include "DBusMock.h"
#include "PrivateBus.h"

#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <gtest/gtest.h>

namespace {
const QString thingService = QStringLiteral("com.example.Thing");
const QString thingInterface = QStringLiteral("com.example.Thing");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// Objects publishing one interface's properties, answering GetAll at once or, while held, when
// the test lets them.
class FakeThings : public QDBusVirtualObject {
public:
    // Keyed by object path, with the whole property map as GetAll returns it. Editing it sends no
    // signal; a test that wants a change seen calls announce.
    QMap<QString, QVariantMap> objects;
    int getAllCalls = 0;
    bool hold = false;
    // Calls received while hold is set. Each message is kept whole because the reply is later
    // built from it and must reach the same caller.
    QList<QDBusMessage> held;

    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        // False tells Qt that the call was not handled, and Qt then sends the error reply itself.
        if (message.interface() != propertiesInterface || message.member() != QLatin1String("GetAll"))
            return false;
        ++getAllCalls;
        if (hold)
            held.append(message);
        else
            answer(message, connection);
        return true;
    }
    // Used at once by handleMessage, or later by a test with a held message. The map is read here
    // and not when the call came in, so a held call gets the properties as they stand when it is
    // answered.
    void answer(const QDBusMessage &message, QDBusConnection connection) const
    {
        // A call without arguments yields an empty interface name through value(0), and so ends in
        // the error reply too.
        if (!objects.contains(message.path()) || message.arguments().value(0).toString() != thingInterface)
            connection.send(message.createErrorReply(QDBusError::UnknownInterface, QStringLiteral("no such")));
        else
            connection.send(message.createReply(QVariant::fromValue(objects.value(message.path()))));
    }
};

class DBusPropertyMirrorTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.isRunning());
        // SubPath at the root routes every path below it to this one object, so a test adds
        // another D-Bus object just by adding a map entry.
        ASSERT_TRUE(service.registerVirtualObject(QStringLiteral("/"), &things, QDBusConnection::SubPath));
        ASSERT_TRUE(service.registerService(thingService));
        things.objects[path] = {{QStringLiteral("Powered"), true},
                                {QStringLiteral("Name"), QStringLiteral("Lamp")},
                                {QStringLiteral("Level"), 40}};
    }

    // Sends the signal without touching things.objects, so a value the mirror shows afterwards can
    // only have come from the signal.
    void announce(const QString &at, const QString &interface, const QVariantMap &values,
                  const QStringList &invalidated = {})
    {
        QDBusMessage message = QDBusMessage::createSignal(at, propertiesInterface, QStringLiteral("PropertiesChanged"));
        message << interface << values << invalidated;
        service.send(message);
    }
    // Collects what a mirror tells.
    void listen(DBusPropertyMirror &mirror)
    {
        // The mirror is also the context object, so the connection ends with it. The lambdas write
        // to the fixture, which outlives a mirror local to a test body.
        QObject::connect(&mirror, &DBusPropertyMirror::loaded, &mirror,
                         [this](const QString &at, const QVariantMap &values) {
                             loads.append({at, values});
                         });
        QObject::connect(&mirror, &DBusPropertyMirror::failed, &mirror,
                         [this](const QString &at) { failures.append(at); });
        QObject::connect(&mirror, &DBusPropertyMirror::changed, &mirror,
                         [this](const DBusPropertyChange &change) { changes.append(change); });
    }

    const QString path = QStringLiteral("/things/lamp");
    // Must stay above service and client, which are initialised from it in declaration order.
    PrivateBus bus;
    QDBusConnection service = bus.connect(QStringLiteral("service"));
    QDBusConnection client = bus.connect(QStringLiteral("client"));
    FakeThings things;
    QList<std::pair<QString, QVariantMap>> loads;
    QStringList failures;
    QList<DBusPropertyChange> changes;
};
}

TEST_F(DBusPropertyMirrorTest, LoadsOneObjectAndFollowsItsChangesInItsCache)
{
    DBusPropertyMirror mirror(client, {.service = thingService, .path = path, .interface = thingInterface});
    listen(mirror);
    mirror.load();
    ASSERT_TRUE(DBusMock::waitFor([&] { return !loads.isEmpty(); }));
    EXPECT_EQ(loads.at(0).first, path);
    EXPECT_EQ(loads.at(0).second.value(QStringLiteral("Name")), QStringLiteral("Lamp"));
    EXPECT_TRUE(mirror.isLoaded());
    EXPECT_EQ(mirror.callCount(), 1);
    EXPECT_EQ(mirror.flag(QStringLiteral("Powered")), true);

    announce(path, thingInterface, {{QStringLiteral("Powered"), false}}, {QStringLiteral("Name")});
    ASSERT_TRUE(DBusMock::waitFor([&] { return !changes.isEmpty(); }));
    // The sender of a signal is the connection's unique name, not the well-known name the mirror
    // was given.
    EXPECT_EQ(changes.at(0).sender, service.baseService());
    EXPECT_EQ(changes.at(0).path, path);
    EXPECT_EQ(changes.at(0).interface, thingInterface);
    EXPECT_EQ(changes.at(0).invalidated, QStringList{QStringLiteral("Name")});
    EXPECT_EQ(mirror.flag(QStringLiteral("Powered")), false);
    EXPECT_EQ(mirror.text(QStringLiteral("Name"), 10), std::nullopt) << "an invalidated value is unknown";
    EXPECT_EQ(mirror.value(QStringLiteral("Level")), 40) << "what the change left out stays";
    EXPECT_EQ(mirror.callCount(), 1) << "following changes makes no call";
}

TEST_F(DBusPropertyMirrorTest, TypedReadsGiveUnknownForAnotherTypeAndCutLongText)
{
    things.objects[path] = {{QStringLiteral("Flag"), QStringLiteral("true")},
                            {QStringLiteral("Number"), true},
                            {QStringLiteral("Long"), QString(5000, QLatin1Char('x'))}};
    DBusPropertyMirror mirror(client, {.service = thingService, .path = path, .interface = thingInterface});
    listen(mirror);
    mirror.load();
    ASSERT_TRUE(DBusMock::waitFor([&] { return !loads.isEmpty(); }));
    // QVariant would convert the string "true" to a bool and the bool below to a string, so these
    // two checks show that the stored type decides.
    EXPECT_EQ(mirror.flag(QStringLiteral("Flag")), std::nullopt);
    EXPECT_EQ(mirror.text(QStringLiteral("Number"), 10), std::nullopt);
    EXPECT_EQ(mirror.flag(QStringLiteral("Missing")), std::nullopt);
    EXPECT_EQ(mirror.text(QStringLiteral("Long"), 64).value_or(QString()).size(), 64);
}

TEST_F(DBusPropertyMirrorTest, TheCacheKeepsAtMostItsBoundOfProperties)
{
    QVariantMap many;
    // Padding to four digits makes the map's key order follow the numbers: P0002 sorts before
    // P0010, whereas P10 would sort before P2.
    for (int i = 0; i < DBusPropertyMirror::maxProperties + 50; ++i)
        many.insert(QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0')), i);
    things.objects[path] = many;
    DBusPropertyMirror mirror(client, {.service = thingService, .path = path, .interface = thingInterface});
    listen(mirror);
    mirror.load();
    ASSERT_TRUE(DBusMock::waitFor([&] { return !loads.isEmpty(); }));
    // One signal carries a new name and a known one while the cache is full, so refusing the first
    // must not cost the update of the second.
    announce(path, thingInterface, {{QStringLiteral("Late"), 1}, {QStringLiteral("P0000"), -1}});
    ASSERT_TRUE(DBusMock::waitFor([&] { return !changes.isEmpty(); }));
    EXPECT_EQ(mirror.value(QStringLiteral("P0000")), -1) << "a known property still changes";
    EXPECT_FALSE(mirror.value(QStringLiteral("Late")).isValid());
    EXPECT_FALSE(mirror.value(QStringLiteral("P%1").arg(DBusPropertyMirror::maxProperties + 49)).isValid());
}

// A sender may leave out the invalidated names (older players do); a signal of another shape,
// interface or object is passed over.
TEST_F(DBusPropertyMirrorTest, PassesOnOnlyItsInterfaceAndTakesAChangeWithoutInvalidatedNames)
{
    // This mirror never loads, so the value read at the end comes from signals alone.
    DBusPropertyMirror mirror(client, {.service = thingService, .path = path, .interface = thingInterface});
    listen(mirror);
    announce(path, QStringLiteral("com.example.Other"), {{QStringLiteral("Powered"), false}});
    QDBusMessage wrongShape =
        QDBusMessage::createSignal(path, propertiesInterface, QStringLiteral("PropertiesChanged"));
    // A string stands where the property map belongs.
    wrongShape << thingInterface << QStringLiteral("Powered");
    service.send(wrongShape);
    QDBusMessage shortOne = QDBusMessage::createSignal(path, propertiesInterface, QStringLiteral("PropertiesChanged"));
    shortOne << thingInterface << QVariantMap{{QStringLiteral("Powered"), false}};
    service.send(shortOne);
    announce(QStringLiteral("/things/other"), thingInterface, {{QStringLiteral("Powered"), true}});
    // Signals from one sender arrive in order: once the last is here, the others were seen.
    announce(path, thingInterface, {{QStringLiteral("Level"), 7}});
    ASSERT_TRUE(DBusMock::waitFor([&] { return changes.size() >= 2; }));
    // Five signals were sent; only the two-argument one and the last may get through.
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(changes.at(0).values, (QVariantMap{{QStringLiteral("Powered"), false}}));
    EXPECT_TRUE(changes.at(0).invalidated.isEmpty());
    EXPECT_EQ(changes.at(1).values, (QVariantMap{{QStringLiteral("Level"), 7}}));
    // The signal for the other object carried true, so false also shows that it did not reach this
    // cache.
    EXPECT_EQ(mirror.flag(QStringLiteral("Powered")), std::optional<bool>(false));
}

TEST_F(DBusPropertyMirrorTest, ForgetDropsTheCacheAndAnAnswerStillOnItsWay)
{
    DBusPropertyMirror mirror(client, {.service = thingService, .path = path, .interface = thingInterface});
    listen(mirror);
    mirror.load();
    ASSERT_TRUE(DBusMock::waitFor([&] { return !loads.isEmpty(); }));
    // Set after the first load, so that forget has both a filled cache and a pending call to drop.
    things.hold = true;
    mirror.load();
    ASSERT_TRUE(DBusMock::waitFor([&] { return !things.held.isEmpty(); }));
    mirror.forget();
    EXPECT_FALSE(mirror.isLoaded());
    EXPECT_EQ(mirror.flag(QStringLiteral("Powered")), std::nullopt);
    things.answer(things.held.takeFirst(), service);
    things.hold = false;
    mirror.load();
    // The service answers in order: the held answer arrived before the new one.
    ASSERT_TRUE(DBusMock::waitFor([&] { return loads.size() >= 2; }));
    EXPECT_EQ(loads.size(), 2) << "the held answer came before the new one and was dropped";
}

TEST_F(DBusPropertyMirrorTest, AMissingServiceOrInterfaceFailsWithoutStartingAnything)
{
    DBusPropertyMirror absent(
        client, {.service = QStringLiteral("com.example.Absent"), .path = path, .interface = thingInterface});
    listen(absent);
    absent.load();
    // No connection owns this name, so the error comes from the bus itself.
    ASSERT_TRUE(DBusMock::waitFor([&] { return !failures.isEmpty(); }));
    EXPECT_EQ(failures.at(0), path);

    DBusPropertyMirror elsewhere(
        client, {.service = thingService, .path = QStringLiteral("/things/none"), .interface = thingInterface});
    listen(elsewhere);
    elsewhere.load();
    // Here the service exists, but its map has no such path, so FakeThings sends the error. Both
    // mirrors report into the same list, hence two.
    ASSERT_TRUE(DBusMock::waitFor([&] { return failures.size() == 2; }));
    EXPECT_TRUE(loads.isEmpty());
    EXPECT_FALSE(elsewhere.isLoaded());
}

TEST_F(DBusPropertyMirrorTest, AMirrorOfEveryObjectLoadsEachAndPassesChangesOnWithoutACache)
{
    things.objects[QStringLiteral("/things/fan")] = {{QStringLiteral("Powered"), false}};
    // With no path given, each load names its object.
    DBusPropertyMirror mirror(client, {.service = thingService, .interface = thingInterface});
    listen(mirror);
    mirror.load(path);
    mirror.load(QStringLiteral("/things/fan"));
    ASSERT_TRUE(DBusMock::waitFor([&] { return loads.size() == 2; }));
    // Answers come back in call order, so the fan is second.
    EXPECT_EQ(loads.at(1).first, QStringLiteral("/things/fan"));
    EXPECT_EQ(loads.at(1).second.value(QStringLiteral("Powered")), false);
    announce(QStringLiteral("/things/fan"), thingInterface, {{QStringLiteral("Powered"), true}});
    ASSERT_TRUE(DBusMock::waitFor([&] { return !changes.isEmpty(); }));
    EXPECT_EQ(changes.at(0).path, QStringLiteral("/things/fan"));
    // Still false after two loads: the values are only passed on through the signals, and flag has
    // nothing to read.
    EXPECT_FALSE(mirror.isLoaded());
    EXPECT_EQ(mirror.flag(QStringLiteral("Powered")), std::nullopt);
    EXPECT_EQ(mirror.callCount(), 2);
}
