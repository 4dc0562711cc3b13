// GLib first: its headers use the word Qt defines as a macro.
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include "DesktopEntries.h"

#include "StartupAnnouncer.h"

#include <QDateTime>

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

// GIO asks for a startup id only for entries with StartupNotify=true and puts it in the child's
// DESKTOP_STARTUP_ID; the id is ours to announce, and to withdraw when the launch fails.
struct HalynLaunchContext {
    GAppLaunchContext parent;
    StartupAnnouncer *announcer;
};
struct HalynLaunchContextClass {
    GAppLaunchContextClass parent;
};
G_DEFINE_TYPE(HalynLaunchContext, halyn_launch_context, G_TYPE_APP_LAUNCH_CONTEXT)

StartupAnnouncer *announcerOf(GAppLaunchContext *context)
{
    return reinterpret_cast<HalynLaunchContext *>(context)->announcer;
}

char *startupId(GAppLaunchContext *context, GAppInfo *info, GList *)
{
    StartupAnnouncer *announcer = announcerOf(context);
    if (!announcer || !announcer->available())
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
    announcer->announce(id, fromUtf8(g_app_info_get_display_name(info)));
    return g_strdup(id.constData());
}

void launchFailed(GAppLaunchContext *context, const char *id)
{
    if (StartupAnnouncer *announcer = announcerOf(context); announcer && id)
        announcer->end(QByteArray(id));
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

DesktopLauncher::DesktopLauncher(std::shared_ptr<StartupAnnouncer> announcer) : m_announcer(std::move(announcer)) {}

DesktopLauncher::~DesktopLauncher() = default;

bool DesktopLauncher::launch(const QString &id)
{
    GDesktopAppInfo *info = find(id);
    if (!info)
        return false;
    GAppLaunchContext *context = G_APP_LAUNCH_CONTEXT(g_object_new(halyn_launch_context_get_type(), nullptr));
    reinterpret_cast<HalynLaunchContext *>(context)->announcer = m_announcer.get();
    GError *error = nullptr;
    const bool launched = g_app_info_launch(G_APP_INFO(info), nullptr, context, &error);
    if (error)
        g_error_free(error);
    g_object_unref(context);
    g_object_unref(info);
    return launched;
}
