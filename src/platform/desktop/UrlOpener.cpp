// GLib first: its headers use the word Qt defines as a macro.
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include "UrlOpener.h"

#include "AppPaths.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>

namespace {
bool launchDefault(const QUrl &url)
{
    GError *error = nullptr;
    const bool launched = g_app_info_launch_default_for_uri(url.toEncoded().constData(), nullptr, &error);
    if (error)
        g_error_free(error);
    return launched;
}
}

bool UrlOpener::isWebUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == u"http" || scheme == u"https");
}

DesktopUrlOpener::DesktopUrlOpener(QDBusConnection bus) : m_bus(std::move(bus)) {}

bool DesktopUrlOpener::openWeb(const QUrl &url)
{
    return isWebUrl(url) && launchDefault(url);
}

bool DesktopUrlOpener::openFile(const QString &path)
{
    return QFileInfo::exists(path) && launchDefault(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool DesktopUrlOpener::openFolder(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && QFileInfo(info.absolutePath()).isDir())
        AppPaths::ensurePrivateFolder(info.absoluteFilePath());
    return QFileInfo(path).isDir() && launchDefault(QUrl::fromLocalFile(info.absoluteFilePath()));
}

void DesktopUrlOpener::reveal(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    QStringList uris;
    for (const QString &path : paths)
        uris << QString::fromUtf8(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded());
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << uris << QString();
    const QString folder = QFileInfo(paths.first()).absolutePath();
    // No file manager on the bus: its folder instead.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [watcher, folder] {
        if (watcher->isError())
            launchDefault(QUrl::fromLocalFile(folder));
        watcher->deleteLater();
    });
}

bool DesktopUrlOpener::openWith(const QString &path, const QString &entryId)
{
    if (entryId.isEmpty() || entryId.contains(u'/') || !QFileInfo::exists(path))
        return false;
    GDesktopAppInfo *info = g_desktop_app_info_new((entryId + QStringLiteral(".desktop")).toUtf8().constData());
    if (!info)
        return false;
    GList *uris = nullptr;
    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded();
    uris = g_list_append(uris, const_cast<char *>(uri.constData()));
    GError *error = nullptr;
    const bool launched = g_app_info_launch_uris(G_APP_INFO(info), uris, nullptr, &error);
    if (error)
        g_error_free(error);
    g_list_free(uris);
    g_object_unref(info);
    return launched;
}
