#include "DBusMenuExporter.h"
#include "DBusMock.h"
#include "Log.h"
#include "PrivateBus.h"
#include "StatusNotifierItem.h"
#include "TrayFixture.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QFile>
#include <QSignalSpy>
#include <array>

// The desktop's StatusNotifierWatcher: remembers who registered, and says whether a host joined.
class FakeWatcher final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered SCRIPTABLE true)
public:
    QStringList items;
    bool host = true;
    // How often an item asked whether there is a host.
    mutable int hostReads = 0;
    bool hostRegistered() const
    {
        ++hostReads;
        return host;
    }
    void setHost(bool present)
    {
        host = present;
        if (present)
            Q_EMIT StatusNotifierHostRegistered();
        else
            Q_EMIT StatusNotifierHostUnregistered();
    }
public Q_SLOTS:
    Q_SCRIPTABLE void RegisterStatusNotifierItem(const QString &service) { items << service; }
Q_SIGNALS:
    Q_SCRIPTABLE void StatusNotifierHostRegistered();
    Q_SCRIPTABLE void StatusNotifierHostUnregistered();
};

// Keeps the messages of the signals it is connected to.
class SignalLog final : public QObject {
    Q_OBJECT
public:
    QList<QDBusMessage> messages;
public Q_SLOTS:
    void record(const QDBusMessage &message) { messages << message; }
};

namespace {
class TrayOverDBus : public TrayFixture {
protected:
    QDBusConnection trayBus() override { return bus.connect(QStringLiteral("tray")); }
    void SetUp() override
    {
        ASSERT_TRUE(bus.isRunning());
        TrayFixture::SetUp();
    }
    void startWatcher()
    {
        ASSERT_TRUE(host.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                                        QDBusConnection::ExportScriptableSlots
                                            | QDBusConnection::ExportScriptableSignals
                                            | QDBusConnection::ExportScriptableProperties));
        ASSERT_TRUE(host.registerService(QString::fromLatin1(StatusNotifierItem::watcherService)));
    }
    void stopWatcher()
    {
        host.unregisterService(QString::fromLatin1(StatusNotifierItem::watcherService));
        host.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
    }
    QString service() const { return tray->statusNotifierItem()->serviceName(); }
    // A call from the host, answered while the event loop runs (the item lives on this thread).
    QDBusMessage call(const QString &path, const QString &interface, const QString &method,
                      const QVariantList &args = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(service(), path, interface, method);
        message.setArguments(args);
        QDBusPendingCall pending = host.asyncCall(message);
        DBusMock::waitFor([&] { return pending.isFinished(); });
        return pending.reply();
    }
    QVariant itemProperty(const QString &name)
    {
        const QDBusMessage reply =
            call(QStringLiteral("/StatusNotifierItem"), QStringLiteral("org.freedesktop.DBus.Properties"),
                 QStringLiteral("Get"), {QStringLiteral("org.kde.StatusNotifierItem"), name});
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }
    QDBusMessage menuCall(const QString &method, const QVariantList &args)
    {
        return call(QStringLiteral("/MenuBar"), QStringLiteral("com.canonical.dbusmenu"), method, args);
    }
    void menuEvent(int id, const char *event)
    {
        menuCall(QStringLiteral("Event"),
                 {id, QString::fromLatin1(event), QVariant::fromValue(QDBusVariant(QString())), 0u});
    }

    PrivateBus bus;
    QDBusConnection host = bus.connect(QStringLiteral("host"));
    FakeWatcher watcher;
};
}

TEST_F(TrayOverDBus, RegistersWithTheWatcherAndOffersTheIconDrawnInTheInk)
{
    startWatcher();
    tray->show();
    ASSERT_TRUE(DBusMock::waitFor([&] { return tray->statusNotifierItem()->isRegistered(); }));
    EXPECT_EQ(watcher.items, QStringList{service()});
    EXPECT_TRUE(service().startsWith(QStringLiteral("org.kde.StatusNotifierItem-")));

    EXPECT_EQ(itemProperty(QStringLiteral("Id")).toString(), "halyn");
    EXPECT_EQ(itemProperty(QStringLiteral("Status")).toString(), "Active");
    EXPECT_TRUE(itemProperty(QStringLiteral("ItemIsMenu")).toBool());
    EXPECT_EQ(itemProperty(QStringLiteral("Menu")).value<QDBusObjectPath>().path(), "/MenuBar");

    // a(iiay): every size, ARGB in network byte order.
    QList<SniPixmap> pixmaps;
    itemProperty(QStringLiteral("IconPixmap")).value<QDBusArgument>() >> pixmaps;
    QList<int> sizes;
    for (const SniPixmap &p : pixmaps) {
        sizes << p.width;
        EXPECT_EQ(p.height, p.width);
        EXPECT_EQ(p.data.size(), p.width * p.height * 4);
    }
    EXPECT_EQ(sizes, (QList<int>{16, 22, 24, 32, 48, 64}));
    const SniPixmap &large = pixmaps[4];
    const auto argb = [&](int x, int y) {
        const auto *b = reinterpret_cast<const uchar *>(large.data.constData()) + (y * large.width + x) * 4;
        return std::array<int, 4>{b[0], b[1], b[2], b[3]};
    };
    const QColor ink = tray->ink();
    EXPECT_EQ(argb(24, 15), (std::array<int, 4>{255, ink.red(), ink.green(), ink.blue()})) << "top third filled";
    EXPECT_EQ(argb(24, 30)[0], 0) << "the lower inside stays empty";

    // A new tone is a new icon, announced.
    SignalLog log;
    ASSERT_TRUE(host.connect(service(), QStringLiteral("/StatusNotifierItem"),
                             QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("NewIcon"), &log,
                             SLOT(record(QDBusMessage))));
    tray->follow({QStringLiteral("XFCE"), QStringLiteral("prefer-dark"), QStringLiteral("Greybird")});
    EXPECT_TRUE(DBusMock::waitFor([&] { return !log.messages.isEmpty(); }));
}

TEST_F(TrayOverDBus, HostReadsTheMenuAndItsEventsReachTheDelegate)
{
    startWatcher();
    tray->show();
    ASSERT_TRUE(DBusMock::waitFor([&] { return tray->statusNotifierItem()->isRegistered(); }));

    const QDBusMessage reply = menuCall(QStringLiteral("GetLayout"), {0, -1, QStringList()});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    ASSERT_EQ(reply.signature(), "u(ia{sv}av)");
    DBusMenuLayout root;
    reply.arguments().value(1).value<QDBusArgument>() >> root;
    QStringList rows;
    for (const DBusMenuLayout &child : root.children) {
        const QVariantMap &p = child.properties;
        rows << (p.value(QStringLiteral("type")) == QStringLiteral("separator")
                     ? QStringLiteral("—")
                     : p.value(QStringLiteral("label")).toString());
    }
    EXPECT_EQ(rows, (QStringList{"Open Halyn", "Settings…", "—", "Launch at Login", "—", "Quit Halyn"}));
    const QVariantMap launch = root.children.value(3).properties;
    EXPECT_EQ(launch.value(QStringLiteral("toggle-type")).toString(), "checkmark");
    EXPECT_EQ(launch.value(QStringLiteral("toggle-state")).toInt(), 0);
    // No item offers a key combination: nothing would take it while the host's menu has the keys.
    for (const DBusMenuLayout &child : root.children)
        EXPECT_FALSE(child.properties.contains(QStringLiteral("shortcut"))) << qPrintable(rows.value(child.id - 1));

    // Chosen items act; the open menu holds the panel open.
    menuEvent(1, "clicked");
    EXPECT_TRUE(vm().isOpen());
    menuEvent(0, "opened");
    services.scheduler.advance(30);
    EXPECT_TRUE(vm().isOpen());
    menuEvent(0, "closed");
    services.scheduler.advance(0.32);
    EXPECT_FALSE(vm().isOpen());

    // The check mark follows the autostart entry and is sent when the menu is about to show.
    SignalLog log;
    ASSERT_TRUE(host.connect(service(), QStringLiteral("/MenuBar"), QStringLiteral("com.canonical.dbusmenu"),
                             QStringLiteral("ItemsPropertiesUpdated"), &log, SLOT(record(QDBusMessage))));
    menuEvent(4, "clicked");
    // Written off the main thread.
    EXPECT_TRUE(DBusMock::waitFor([&] { return QFile::exists(entry); }));
    menuCall(QStringLiteral("AboutToShow"), {0});
    ASSERT_TRUE(DBusMock::waitFor([&] { return !log.messages.isEmpty(); }));
    QList<DBusMenuItemProperties> updated;
    log.messages.first().arguments().value(0).value<QDBusArgument>() >> updated;
    ASSERT_EQ(updated.size(), 1);
    EXPECT_EQ(updated[0].id, 4);
    EXPECT_EQ(updated[0].properties.value(QStringLiteral("toggle-state")).toInt(), 1);
    const QDBusMessage state = menuCall(QStringLiteral("GetProperty"), {4, QStringLiteral("toggle-state")});
    EXPECT_EQ(state.arguments().value(0).value<QDBusVariant>().variant().toInt(), 1);

    QSignalSpy quit(delegate.get(), &AppDelegate::terminateRequested);
    menuEvent(6, "clicked");
    EXPECT_EQ(quit.count(), 1);
}

// A panel started after halyn, or restarted, still gets the icon; a click where the host does
// not show the menu itself opens the panel.
TEST_F(TrayOverDBus, AWatcherThatComesLaterOrAgainIsToldAndActivateOpensThePanel)
{
    tray->show();
    // Known once the registration was refused: there is no watcher to take it.
    ASSERT_TRUE(DBusMock::waitFor([&] { return tray->statusNotifierItem()->isHostKnown(); }));
    EXPECT_FALSE(tray->statusNotifierItem()->isRegistered());

    startWatcher();
    ASSERT_TRUE(DBusMock::waitFor([&] { return tray->statusNotifierItem()->isRegistered(); }));
    stopWatcher();
    ASSERT_TRUE(DBusMock::waitFor([&] { return !tray->statusNotifierItem()->isRegistered(); }));
    startWatcher();
    ASSERT_TRUE(DBusMock::waitFor([&] { return tray->statusNotifierItem()->isRegistered(); }));
    EXPECT_EQ(watcher.items, (QStringList{service(), service()}));

    call(QStringLiteral("/StatusNotifierItem"), QStringLiteral("org.kde.StatusNotifierItem"),
         QStringLiteral("Activate"), {0, 0});
    EXPECT_TRUE(vm().isOpen());
}

// One tray at a time, chosen anew whenever a host or an X system tray comes or goes: the
// desktop's host first, the X tray where no host shows the item, and each change said once.
TEST_F(TrayOverDBus, ShowsInTheHostElseInTheXTrayAndFollowsBothLive)
{
    QStringList log;
    Log::setSinkForTesting([&log](const QString &line) {
        if (line.contains(QLatin1String("tray:")))
            log << line;
    });
    // Never both: the X icon is wanted only while no host shows the item.
    bool both = false;
    xTray->onShown = [&](bool shown) { both = both || (shown && tray->statusNotifierItem()->hasHost()); };
    const auto settlesOn = [&](TrayStatusItem::Tray expected) {
        return DBusMock::waitFor([&] { return tray->tray() == expected; })
               && xTray->isShown() == (expected == TrayStatusItem::Tray::XEmbed);
    };
    using Tray = TrayStatusItem::Tray;

    tray->show();
    ASSERT_TRUE(DBusMock::waitFor([&] { return tray->statusNotifierItem()->isHostKnown(); }));
    EXPECT_TRUE(settlesOn(Tray::None));
    xTray->setManager(true);
    EXPECT_TRUE(settlesOn(Tray::XEmbed)) << "a tray started later";
    EXPECT_FALSE(xTray->icon.isNull());

    startWatcher();
    EXPECT_TRUE(settlesOn(Tray::StatusNotifier)) << "a watcher with a host";
    watcher.setHost(false);
    EXPECT_TRUE(settlesOn(Tray::XEmbed)) << "the host left the watcher";
    watcher.setHost(true);
    EXPECT_TRUE(settlesOn(Tray::StatusNotifier)) << "a host joined";
    xTray->setManager(false);
    EXPECT_TRUE(settlesOn(Tray::StatusNotifier)) << "the X tray is not needed";
    xTray->setManager(true);
    stopWatcher();
    EXPECT_TRUE(settlesOn(Tray::XEmbed)) << "the watcher went";
    xTray->setManager(false);
    EXPECT_TRUE(settlesOn(Tray::None));
    EXPECT_FALSE(both);

    // A watcher that has no host from the start: the X tray keeps the icon.
    watcher.host = false;
    xTray->setManager(true);
    const int hostReads = watcher.hostReads;
    startWatcher();
    ASSERT_TRUE(DBusMock::waitFor([&] { return tray->statusNotifierItem()->isRegistered(); }));
    // The watcher's "no host" went out before this call from the same connection: once the item
    // has answered the call, it has read the answer too.
    ASSERT_TRUE(DBusMock::waitFor([&] { return watcher.hostReads > hostReads; }));
    itemProperty(QStringLiteral("Id"));
    EXPECT_TRUE(settlesOn(Tray::XEmbed));
    Log::setSinkForTesting({});

    const QString none = QStringLiteral("Halyn: tray: no StatusNotifierItem host and no X system tray; the tray icon "
                                        "is not shown, the hot keys still work");
    const QString x =
        QStringLiteral("Halyn: tray: no StatusNotifierItem host; the icon is docked in the X system tray (XEmbed)");
    const QString sni = QStringLiteral("Halyn: tray: the icon is shown by the desktop's StatusNotifierItem host");
    EXPECT_EQ(log, (QStringList{none, x, sni, x, sni, x, none, x}));
}

TEST(TrayChoice, TheHostFirstThenTheXTray)
{
    using Tray = TrayStatusItem::Tray;
    EXPECT_EQ(TrayStatusItem::choose(true, true), Tray::StatusNotifier);
    EXPECT_EQ(TrayStatusItem::choose(true, false), Tray::StatusNotifier);
    EXPECT_EQ(TrayStatusItem::choose(false, true), Tray::XEmbed);
    EXPECT_EQ(TrayStatusItem::choose(false, false), Tray::None);
}

#include "StatusNotifierItemTest.moc"
