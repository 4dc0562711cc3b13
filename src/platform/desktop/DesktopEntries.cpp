// GLib first: its headers use the word Qt defines as a macro.
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include "DesktopEntries.h"

#include "X11Connection.h"

#include <QCoreApplication>
#include <QDateTime>
#include <xcb/xcb.h>

#include <atomic>
#include <unistd.h>

namespace {
QString fromUtf8(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

QString idOf(GAppInfo *info)
{
    QString id = fromUtf8(g_app_info_get_id(info));
    if (id.endsWith(QLatin1String(".desktop")))
        id.chop(8);
    return id;
}

DesktopEntry describe(GAppInfo *info)
{
    DesktopEntry entry;
    entry.id = idOf(info);
    entry.name = fromUtf8(g_app_info_get_display_name(info));
    if (GIcon *icon = g_app_info_get_icon(info)) {
        gchar *text = g_icon_to_string(icon);
        entry.iconName = fromUtf8(text);
        g_free(text);
    }
    entry.shown = g_app_info_should_show(info);
    entry.executable = fromUtf8(g_app_info_get_executable(info));
    if (G_IS_DESKTOP_APP_INFO(info)) {
        GDesktopAppInfo *desktop = G_DESKTOP_APP_INFO(info);
        entry.startupWMClass = fromUtf8(g_desktop_app_info_get_startup_wm_class(desktop));
        entry.categories = fromUtf8(g_desktop_app_info_get_categories(desktop)).split(u';', Qt::SkipEmptyParts);
    }
    return entry;
}

GDesktopAppInfo *find(const QString &id)
{
    if (id.isEmpty() || id.contains(u'/'))
        return nullptr;
    return g_desktop_app_info_new((id + QStringLiteral(".desktop")).toUtf8().constData());
}
}

std::optional<DesktopEntry> DesktopEntries::entry(const QString &id) const
{
    GDesktopAppInfo *info = find(id);
    if (!info)
        return std::nullopt;
    DesktopEntry entry = describe(G_APP_INFO(info));
    g_object_unref(info);
    return entry;
}

std::optional<DesktopEntry> DesktopEntries::defaultFor(const QString &mimeType) const
{
    GAppInfo *info = g_app_info_get_default_for_type(mimeType.toUtf8().constData(), FALSE);
    if (!info)
        return std::nullopt;
    DesktopEntry entry = describe(info);
    g_object_unref(info);
    return entry;
}

QList<DesktopEntry> DesktopEntries::handlersFor(const QString &mimeType) const
{
    QList<DesktopEntry> entries;
    GList *infos = g_app_info_get_all_for_type(mimeType.toUtf8().constData());
    for (GList *each = infos; each; each = each->next)
        entries.append(describe(G_APP_INFO(each->data)));
    g_list_free_full(infos, g_object_unref);
    return entries;
}

QList<DesktopEntry> DesktopEntries::all() const
{
    QList<DesktopEntry> entries;
    GList *infos = g_app_info_get_all();
    for (GList *each = infos; each; each = each->next)
        entries.append(describe(G_APP_INFO(each->data)));
    g_list_free_full(infos, g_object_unref);
    return entries;
}

namespace {
class GioEntriesWatch final : public DesktopEntriesWatch {
public:
    explicit GioEntriesWatch(std::function<void()> changed)
        : m_changed(std::move(changed)), m_monitor(g_app_info_monitor_get())
    {
        m_handler = g_signal_connect(m_monitor, "changed", G_CALLBACK(&GioEntriesWatch::onChanged), this);
    }
    ~GioEntriesWatch() override
    {
        g_signal_handler_disconnect(m_monitor, m_handler);
        g_object_unref(m_monitor);
    }

private:
    static void onChanged(GAppInfoMonitor *, gpointer self) { static_cast<GioEntriesWatch *>(self)->m_changed(); }

    std::function<void()> m_changed;
    GAppInfoMonitor *m_monitor;
    gulong m_handler = 0;
};

// A startup-notification message ("new: ID=…") to the root window, 20 bytes per client message,
// the first of type _NET_STARTUP_INFO_BEGIN, the text ending with its nul byte.
void announce(const QByteArray &message)
{
    xcb_connection_t *c = X11Connection::connection();
    const uint32_t root = X11Connection::rootWindow();
    if (!c || !root)
        return;
    const uint32_t begin = X11Connection::atom("_NET_STARTUP_INFO_BEGIN");
    const uint32_t more = X11Connection::atom("_NET_STARTUP_INFO");
    const QByteArray bytes = message + '\0';
    for (qsizetype at = 0; at < bytes.size(); at += 20) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = root;
        event.type = at == 0 ? begin : more;
        const QByteArray chunk = bytes.mid(at, 20);
        std::copy(chunk.begin(), chunk.end(), event.data.data8);
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char *>(&event));
    }
    xcb_flush(c);
}

QByteArray quoted(const QString &value)
{
    QByteArray out = "\"";
    for (char ch : value.toUtf8()) {
        if (ch == '"' || ch == '\\')
            out += '\\';
        out += ch;
    }
    return out + '"';
}

// GIO asks for a startup id only for entries with StartupNotify=true and puts it in the child's
// DESKTOP_STARTUP_ID; the id is ours to announce, and to withdraw when the launch fails.
struct HalynLaunchContext {
    GAppLaunchContext parent;
};
struct HalynLaunchContextClass {
    GAppLaunchContextClass parent;
};
G_DEFINE_TYPE(HalynLaunchContext, halyn_launch_context, G_TYPE_APP_LAUNCH_CONTEXT)

char *startupId(GAppLaunchContext *, GAppInfo *info, GList *)
{
    if (!X11Connection::connection())
        return nullptr;
    static std::atomic<quint64> launches{0};
    QString name = idOf(info);
    for (QChar &ch : name)
        if (!(ch.isLetterOrNumber() && ch.unicode() < 128) && ch != u'.' && ch != u'-')
            ch = u'_';
    const QByteArray id = QStringLiteral("halyn-%1-%2-%3_TIME%4")
                              .arg(getpid())
                              .arg(++launches)
                              .arg(name)
                              .arg(QDateTime::currentMSecsSinceEpoch() & 0x7fffffff)
                              .toUtf8();
    announce("new: ID=" + quoted(QString::fromUtf8(id)) + " NAME=" + quoted(fromUtf8(g_app_info_get_display_name(info)))
             + " SCREEN=" + QByteArray::number(X11Connection::screenNumber()));
    return g_strdup(id.constData());
}

void launchFailed(GAppLaunchContext *, const char *id)
{
    announce("remove: ID=" + quoted(fromUtf8(id)));
}

void halyn_launch_context_class_init(HalynLaunchContextClass *type)
{
    GAppLaunchContextClass *context = G_APP_LAUNCH_CONTEXT_CLASS(type);
    context->get_startup_notify_id = startupId;
    context->launch_failed = launchFailed;
}

void halyn_launch_context_init(HalynLaunchContext *) {}
}

std::unique_ptr<DesktopEntriesWatch> DesktopEntries::watch(std::function<void()> changed)
{
    return std::make_unique<GioEntriesWatch>(std::move(changed));
}

bool DesktopLauncher::launch(const QString &id)
{
    GDesktopAppInfo *info = find(id);
    if (!info)
        return false;
    GAppLaunchContext *context = G_APP_LAUNCH_CONTEXT(g_object_new(halyn_launch_context_get_type(), nullptr));
    GError *error = nullptr;
    const bool launched = g_app_info_launch(G_APP_INFO(info), nullptr, context, &error);
    if (error)
        g_error_free(error);
    g_object_unref(context);
    g_object_unref(info);
    return launched;
}
