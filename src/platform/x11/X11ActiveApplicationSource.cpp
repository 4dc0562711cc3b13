#include "X11ActiveApplicationSource.h"

#include "ApplicationMatch.h"
#include "BackgroundRunner.h"
#include "WindowIcon.h"
#include "X11Connection.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <unistd.h>

namespace {
// WM_CLASS is two short names; nothing longer is read.
constexpr uint32_t classWords = 256;

struct Reply {
    xcb_get_property_reply_t *reply = nullptr;
    ~Reply() { std::free(reply); }
    int length() const { return reply ? xcb_get_property_value_length(reply) : 0; }
    const void *value() const { return xcb_get_property_value(reply); }
};

void getProperty(Reply &out, xcb_connection_t *c, uint32_t window, uint32_t property, uint32_t type, uint32_t words)
{
    out.reply = xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, words), nullptr);
}

QString executableOf(uint32_t pid)
{
    if (!pid)
        return {};
    char path[PATH_MAX];
    const QByteArray link = "/proc/" + QByteArray::number(pid) + "/exe";
    const ssize_t length = readlink(link.constData(), path, sizeof path - 1);
    if (length <= 0)
        return {};
    return QFileInfo(QString::fromLocal8Bit(path, length)).fileName();
}

// What one look at the active window needs, resolved on the main thread (the atom cache is not
// thread-safe); xcb itself may be used from any thread.
struct Atoms {
    xcb_connection_t *connection = nullptr;
    uint32_t root = 0;
    uint32_t active = 0;
    uint32_t windowType = 0;
    uint32_t desktopType = 0;
    uint32_t pid = 0;
    uint32_t icon = 0;
    // The ids of windows made on this program's own connection.
    uint32_t ownBase = 0;
    uint32_t ownMask = 0;
};

struct ActiveWindow {
    uint32_t window = 0;
    bool own = false;
    WindowFacts facts;
};

ActiveWindow readActiveWindow(const Atoms &a)
{
    xcb_connection_t *c = a.connection;
    ActiveWindow out;
    WindowFacts &facts = out.facts;
    {
        Reply active;
        getProperty(active, c, a.root, a.active, XCB_ATOM_WINDOW, 1);
        if (active.length() >= 4)
            out.window = *static_cast<const uint32_t *>(active.value());
    }
    const auto ours = [&a](uint32_t w) {
        return a.ownMask && w > XCB_INPUT_FOCUS_POINTER_ROOT && (w & ~a.ownMask) == a.ownBase;
    };
    const uint32_t window = out.window;
    if (!window || window == a.root) {
        facts.isDesktop = true;
        // A window of ours that took the keyboard past the window manager leaves no window
        // active, yet the user is still with us.
        xcb_get_input_focus_reply_t *focus = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
        out.own = focus && ours(focus->focus);
        std::free(focus);
        return out;
    }
    if (ours(window)) {
        out.own = true;
        return out;
    }
    {
        Reply types;
        getProperty(types, c, window, a.windowType, XCB_ATOM_ATOM, 32);
        const auto *atoms = static_cast<const uint32_t *>(types.length() ? types.value() : nullptr);
        for (int i = 0; atoms && i < types.length() / 4; ++i)
            facts.isDesktop = facts.isDesktop || atoms[i] == a.desktopType;
    }
    {
        Reply names;
        getProperty(names, c, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, classWords);
        const QByteArray bytes(static_cast<const char *>(names.length() ? names.value() : ""), names.length());
        const QList<QByteArray> parts = bytes.split('\0');
        facts.instance = parts.value(0).isEmpty() ? QString() : QString::fromLocal8Bit(parts.value(0));
        facts.wmClass = parts.value(1).isEmpty() ? QString() : QString::fromLocal8Bit(parts.value(1));
    }
    {
        Reply pid;
        getProperty(pid, c, window, a.pid, XCB_ATOM_CARDINAL, 1);
        if (pid.length() >= 4)
            facts.executable = executableOf(*static_cast<const uint32_t *>(pid.value()));
    }
    return out;
}

QImage readWindowIcon(const Atoms &a, uint32_t window)
{
    Reply icon;
    getProperty(icon, a.connection, window, a.icon, XCB_ATOM_CARDINAL, WindowIcon::maxWords);
    if (!icon.reply || icon.reply->format != 32)
        return {};
    return WindowIcon::pick(static_cast<const quint32 *>(icon.value()), icon.length() / 4,
                            ActiveApplicationSource::windowIconSide);
}

// Off the main thread: the window's facts, its application, and that application's own picture
// when no entry gives it an icon. None for a window of this program.
std::optional<ActiveApplication> look(const Atoms &atoms, const QList<DesktopEntry> &catalogue)
{
    const ActiveWindow active = readActiveWindow(atoms);
    if (active.own)
        return std::nullopt;
    ActiveApplication application = ApplicationMatch::identify(active.facts, catalogue);
    if (!application.id.isEmpty() && application.iconName.isEmpty())
        application.windowIcon = readWindowIcon(atoms, active.window);
    return application;
}
}

std::unique_ptr<ActiveApplicationSource> X11ActiveApplicationSource::create(DesktopEntries &entries,
                                                                            std::shared_ptr<BackgroundRunner> runner,
                                                                            Scheduler &scheduler)
{
    if (X11Connection::connection())
        return std::make_unique<X11ActiveApplicationSource>(entries, std::move(runner), scheduler);
    return std::make_unique<UnavailableActiveApplicationSource>();
}

X11ActiveApplicationSource::X11ActiveApplicationSource(DesktopEntries &entries,
                                                       std::shared_ptr<BackgroundRunner> runner, Scheduler &scheduler,
                                                       QObject *parent)
    : ActiveApplicationSource(parent), m_entries(entries), m_runner(std::move(runner)), m_scheduler(scheduler)
{}

X11ActiveApplicationSource::~X11ActiveApplicationSource()
{
    if (m_root && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool X11ActiveApplicationSource::isAvailable() const
{
    return X11Connection::connection() != nullptr;
}

void X11ActiveApplicationSource::start()
{
    if (m_started || !isAvailable())
        return;
    m_started = true;
    m_root = X11Connection::rootWindow();
    m_activeAtom = X11Connection::atom("_NET_ACTIVE_WINDOW");
    X11Connection::addRootEventMask(XCB_EVENT_MASK_PROPERTY_CHANGE);
    QCoreApplication::instance()->installNativeEventFilter(this);
    m_entriesWatch = m_entries.watch([this] { readEntries(); });
    readEntries();
}

void X11ActiveApplicationSource::readEntries()
{
    // Still reading: the catalogue tells when it has. Given up: frontmost applications are still
    // told, matched against no entries.
    if (m_entries.availability() != DesktopEntries::Availability::Reading)
        entriesRead(m_entries.all());
}

void X11ActiveApplicationSource::entriesRead(QList<DesktopEntry> entries)
{
    m_catalogue = std::move(entries);
    m_byId.clear();
    for (qsizetype i = 0; i < m_catalogue.size(); ++i)
        m_byId.insert(m_catalogue.at(i).id, i);
    if (std::exchange(m_entriesKnown, true))
        Q_EMIT applicationsChanged();
    // The first look tells the frontmost application; later ones, with the new entries, nothing
    // unless the application changed.
    refresh();
}

std::optional<ActiveApplication> X11ActiveApplicationSource::application(const QString &id) const
{
    const auto found = m_byId.constFind(id);
    if (found == m_byId.constEnd())
        return std::nullopt;
    return ApplicationMatch::fromEntry(m_catalogue.at(*found));
}

bool X11ActiveApplicationSource::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    auto *event = static_cast<xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    auto *notify = reinterpret_cast<xcb_property_notify_event_t *>(event);
    if (notify->window != m_root || notify->atom != m_activeAtom)
        return false;
    // One look per burst of changes, after the event is handled.
    if (!m_pending) {
        m_pending = true;
        QMetaObject::invokeMethod(
            this, [this] { refresh(); }, Qt::QueuedConnection);
    }
    return false;
}

void X11ActiveApplicationSource::refresh()
{
    m_pending = false;
    // Before the entries are read nothing is known, so nothing is told.
    if (!m_entriesKnown)
        return;
    // One look at a time, in order; a change during one gives one more after it.
    if (m_looking) {
        m_lookAgain = true;
        return;
    }
    m_looking = true;
    Atoms atoms;
    atoms.connection = X11Connection::connection();
    atoms.root = m_root;
    atoms.active = m_activeAtom;
    atoms.windowType = X11Connection::atom("_NET_WM_WINDOW_TYPE");
    atoms.desktopType = X11Connection::atom("_NET_WM_WINDOW_TYPE_DESKTOP");
    atoms.pid = X11Connection::atom("_NET_WM_PID");
    atoms.icon = X11Connection::atom("_NET_WM_ICON");
    const xcb_setup_t *setup = xcb_get_setup(atoms.connection);
    atoms.ownBase = setup->resource_id_base;
    atoms.ownMask = setup->resource_id_mask;
    m_runner->run([this, atoms, catalogue = m_catalogue]() -> BackgroundRunner::MainPart {
        std::optional<ActiveApplication> application = look(atoms, catalogue);
        return [this, application = std::move(application)]() mutable { looked(std::move(application)); };
    });
}

void X11ActiveApplicationSource::looked(std::optional<ActiveApplication> application)
{
    m_looking = false;
    // The panel takes the focus for its keys, yet it is a panel that does not activate this
    // program: the application the user was in stays frontmost, timed and not switched from.
    if (!application) {
        m_blank.cancel();
        if (!m_frontmost) {
            m_frontmost = ActiveApplication{};
            Q_EMIT frontmostKnown();
        }
    } else if (!m_frontmost) {
        m_frontmost = std::move(*application);
        Q_EMIT frontmostKnown();
    } else if (application->id.isEmpty()) {
        // Often only the moment between two windows: the application before stays until the
        // blank lasts, and a window coming back in time (of it, of ours) leaves it frontmost.
        if (!m_frontmost->id.isEmpty() && !m_blank.isActive()) {
            m_blank = m_scheduler.after(blankSettle, [this, blank = std::move(*application)] {
                m_frontmost = blank;
                Q_EMIT activated(blank);
            });
        }
    } else {
        m_blank.cancel();
        if (application->id != m_frontmost->id) {
            m_frontmost = *application;
            Q_EMIT activated(*application);
        }
    }
    if (std::exchange(m_lookAgain, false))
        refresh();
}

double X11IdleTime::secondsSinceLastInput() const
{
    xcb_connection_t *c = X11Connection::connection();
    if (!c)
        return 0;
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(c, &xcb_screensaver_id);
    if (!extension || !extension->present)
        return 0;
    xcb_screensaver_query_info_reply_t *info =
        xcb_screensaver_query_info_reply(c, xcb_screensaver_query_info(c, X11Connection::rootWindow()), nullptr);
    if (!info)
        return 0;
    const double seconds = info->ms_since_user_input / 1000.0;
    std::free(info);
    return seconds;
}
