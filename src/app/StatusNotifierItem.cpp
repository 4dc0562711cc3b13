/*
 * Offers a tray icon over D-Bus by the StatusNotifierItem protocol and keeps track of whether
 * anything displays it. show() exports the item and its menu, claims a bus name and registers that
 * name with the watcher service; a successful answer leads to a second call asking whether a host
 * is present. Failures, the host answer and a change of the watcher's owner all go through
 * setHost(), which signals only what changed. Icons take their own path: setIcon() turns them into
 * raw pixmaps, and the adaptor tells hosts to fetch them.
 */
#include "StatusNotifierItem.h"

#include "DBusMenuExporter.h"
#include "Log.h"
#include "TrayMenu.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QImage>
#include <QtEndian>
#include <atomic>

// The order of the fields is the wire format: width, height, then the bytes, as one structure. The
// reading operator below has to follow the same order.
QDBusArgument &operator<<(QDBusArgument &argument, const SniPixmap &pixmap)
{
    argument.beginStructure();
    argument << pixmap.width << pixmap.height << pixmap.data;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, SniPixmap &pixmap)
{
    argument.beginStructure();
    argument >> pixmap.width >> pixmap.height >> pixmap.data;
    argument.endStructure();
    return argument;
}

// Hosts expect icon name, icon, title and text in this order; title and text are easily swapped
// without an error.
QDBusArgument &operator<<(QDBusArgument &argument, const SniToolTip &tip)
{
    argument.beginStructure();
    argument << tip.iconName << tip.icon << tip.title << tip.text;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, SniToolTip &tip)
{
    argument.beginStructure();
    argument >> tip.iconName >> tip.icon >> tip.title >> tip.text;
    argument.endStructure();
    return argument;
}

namespace {
const char *const watcherInterface = "org.kde.StatusNotifierWatcher";
const char *const watcherPath = "/StatusNotifierWatcher";

// Qt cannot send or receive these types until they are registered, so the constructor calls this
// before anything is exported. The static's initialiser runs once, however many items are made.
void registerTypes()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<SniPixmap>();
        qDBusRegisterMetaType<QList<SniPixmap>>();
        qDBusRegisterMetaType<SniToolTip>();
        return true;
    }();
    Q_UNUSED(registered);
}
}

// Yields one pixmap for each size the icon lists, and an empty list for an icon that lists none.
QList<SniPixmap> StatusNotifierItem::pixmaps(const QIcon &icon)
{
    QList<SniPixmap> result;
    for (const QSize &size : icon.availableSizes()) {
        const QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
        // Width and height come from the rendered image, not the requested size, so they agree
        // with the data: 22 by 22 pixels take 1936 bytes. The buffer can start uninitialised
        // because the loops write every pixel.
        SniPixmap pixmap{image.width(), image.height(),
                         QByteArray(image.width() * image.height() * 4, Qt::Uninitialized)};
        // The protocol wants the bytes as A, R, G, B. Qt holds a pixel as one native number, which
        // a little-endian machine stores as B, G, R, A, hence the conversion to big-endian.
        auto *out = reinterpret_cast<quint32 *>(pixmap.data.data());
        for (int y = 0; y < image.height(); ++y) {
            const auto *line = reinterpret_cast<const quint32 *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                *out++ = qToBigEndian(line[x]);
        }
        result << pixmap;
    }
    return result;
}

StatusNotifierItem::StatusNotifierItem(QDBusConnection bus, TrayMenu &menu, QObject *parent)
    : QObject(parent), m_bus(std::move(bus)), m_menu(menu), m_exporter(std::make_unique<DBusMenuExporter>(menu))
{
    registerTypes();
    static std::atomic<int> instances{0};
    // The counter is raised before use, so the first item of process 4242 ends in -4242-1 and a
    // second one in -4242-2, and their names never clash.
    m_serviceName =
        QStringLiteral("org.kde.StatusNotifierItem-%1-%2").arg(QCoreApplication::applicationPid()).arg(++instances);
    // The adaptor becomes a child of the item, which deletes it; exporting the adaptors later
    // finds it there.
    new StatusNotifierItemAdaptor(*this);
}

StatusNotifierItem::~StatusNotifierItem()
{
    if (!m_shown)
        return;
    m_bus.unregisterObject(QString::fromLatin1(itemPath));
    m_exporter->unexport();
    m_bus.unregisterService(m_serviceName);
}

void StatusNotifierItem::show()
{
    if (m_shown)
        return;
    // Returns before m_shown is set, so show() can be tried again, and reports the lack of a host
    // at once.
    if (!m_bus.isConnected()) {
        setHost(false, false);
        return;
    }
    // Set before the registrations, so that the destructor also undoes an attempt that failed
    // halfway.
    m_shown = true;
    // The name is claimed last: whoever sees it on the bus already finds the item and the menu
    // behind it. The first failure skips the remaining steps.
    if (!m_bus.registerObject(QString::fromLatin1(itemPath), this, QDBusConnection::ExportAdaptors)
        || !m_exporter->exportOn(m_bus, QString::fromLatin1(menuPath)) || !m_bus.registerService(m_serviceName)) {
        Log::write(QStringLiteral("tray: could not put the status item on the session bus: %1")
                       .arg(m_bus.lastError().message()));
        setHost(false, false);
        return;
    }
    // A watcher that starts later (a panel started after us, or restarted) is told again.
    m_watcher = std::make_unique<QDBusServiceWatcher>(QString::fromLatin1(watcherService), m_bus,
                                                      QDBusServiceWatcher::WatchForOwnerChange);
    connect(m_watcher.get(), &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &newOwner) {
                // A new watcher knows nothing of this item, so the old registration is dropped
                // first. An empty new owner means the watcher has left, and there is nobody to
                // register with.
                setHost(false, false);
                if (!newOwner.isEmpty())
                    registerWithWatcher();
            });
    // A host that joins or leaves the watcher later.
    for (const char *signal : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"})
        m_bus.connect(QString::fromLatin1(watcherService), QString::fromLatin1(watcherPath),
                      QString::fromLatin1(watcherInterface), QString::fromLatin1(signal), this,
                      SLOT(readWatcherHost()));
    // The service watcher reports changes only, so one that is already running has to be addressed
    // here.
    registerWithWatcher();
}

void StatusNotifierItem::registerWithWatcher()
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(watcherService), QString::fromLatin1(watcherPath), QString::fromLatin1(watcherInterface),
        QStringLiteral("RegisterStatusNotifierItem"));
    call << m_serviceName;
    // The call does not block. The pending call is a child of the item and the lambda is bound to
    // it, so no answer arrives after the item is gone.
    auto *pending = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *done) {
        done->deleteLater();
        if (done->isError()) {
            setHost(false, false);
            return;
        }
        // Registered; whether anyone shows it is the watcher's answer next.
        if (!m_registered) {
            // Set here rather than through setHost(), which would also announce a host state that
            // is not known yet.
            m_registered = true;
            Q_EMIT registeredChanged(true);
        }
        readWatcherHost();
    });
}

void StatusNotifierItem::readWatcherHost()
{
    if (!m_registered)
        return;
    QDBusMessage get =
        QDBusMessage::createMethodCall(QString::fromLatin1(watcherService), QString::fromLatin1(watcherPath),
                                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QString::fromLatin1(watcherInterface) << QStringLiteral("IsStatusNotifierHostRegistered");
    auto *pending = new QDBusPendingCallWatcher(m_bus.asyncCall(get), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *done) {
        done->deleteLater();
        // The watcher may have gone while the question was under way; its late answer must not
        // mark the item as registered again.
        if (!m_registered)
            return;
        // A watcher that does not say is taken to have a host, as before we asked.
        const QDBusMessage reply = done->reply();
        // The property arrives wrapped in a D-Bus variant, hence the two steps to the bool. An
        // error counts as true, while a reply without a value reads as false.
        const bool host = done->isError() || reply.arguments().value(0).value<QDBusVariant>().variant().toBool();
        setHost(true, host);
    });
}

// Remembers the old state, writes all the fields and only then emits, so a slot that reads the
// item sees the finished state. The first call emits hostChanged even if nothing differs, since
// until then the answer was unknown; an equal second call emits nothing.
void StatusNotifierItem::setHost(bool registered, bool watcherHasHost)
{
    const bool wasRegistered = m_registered;
    const bool hadHost = hasHost();
    const bool wasKnown = m_hostKnown;
    m_registered = registered;
    m_watcherHasHost = watcherHasHost;
    m_hostKnown = true;
    if (wasRegistered != m_registered)
        Q_EMIT registeredChanged(m_registered);
    if (hadHost != hasHost() || !wasKnown)
        Q_EMIT hostChanged();
}

// The pixmaps are replaced before the signal, because a host reads them back when it hears of the
// new icon.
void StatusNotifierItem::setIcon(const QIcon &icon)
{
    m_pixmaps = pixmaps(icon);
    Q_EMIT iconChanged();
}

StatusNotifierItemAdaptor::StatusNotifierItemAdaptor(StatusNotifierItem &item)
    : QDBusAbstractAdaptor(&item), m_item(item)
{
    // Automatic relaying matches signals by name, and iconChanged differs from the protocol's
    // NewIcon, so the link is made by hand.
    setAutoRelaySignals(false);
    connect(&item, &StatusNotifierItem::iconChanged, this, &StatusNotifierItemAdaptor::NewIcon);
}

QList<SniPixmap> StatusNotifierItemAdaptor::iconPixmap() const
{
    return m_item.iconPixmaps();
}

void StatusNotifierItemAdaptor::ContextMenu(int, int)
{
    // The host shows the menu it reads over DBusMenu; there is no menu of our own to pop up.
}

// The host's screen position is dropped; listeners learn only that the item was activated.
void StatusNotifierItemAdaptor::Activate(int, int)
{
    Q_EMIT m_item.activated();
}

// Part of the interface hosts call, so this and Scroll exist but do nothing.
void StatusNotifierItemAdaptor::SecondaryActivate(int, int) {}

void StatusNotifierItemAdaptor::Scroll(int, const QString &) {}
