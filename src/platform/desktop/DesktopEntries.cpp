// GLib first: its headers use the word Qt defines as a macro.
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include "DesktopEntries.h"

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

bool DesktopLauncher::launch(const QString &id)
{
    GDesktopAppInfo *info = find(id);
    if (!info)
        return false;
    GError *error = nullptr;
    const bool launched = g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, &error);
    if (error)
        g_error_free(error);
    g_object_unref(info);
    return launched;
}
