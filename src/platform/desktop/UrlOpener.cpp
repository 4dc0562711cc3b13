#include "UrlOpener.h"

#include "AppPaths.h"
#include "DesktopEntries.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QMimeDatabase>

bool UrlOpener::isWebUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == u"http" || scheme == u"https");
}

DesktopUrlOpener::DesktopUrlOpener(QDBusConnection bus, DesktopCatalogue &catalogue)
    : m_bus(std::move(bus)), m_catalogue(catalogue)
{}

bool DesktopUrlOpener::launchDefault(const QString &mimeType, const QUrl &url)
{
    const auto handler = m_catalogue.defaultFor(mimeType);
    if (!handler)
        return false;
    m_catalogue.launch(handler->id, {url}, {}, {});
    return true;
}

namespace {
QString folderType()
{
    return QStringLiteral("inode/directory");
}
}

bool DesktopUrlOpener::openWeb(const QUrl &url)
{
    return isWebUrl(url) && launchDefault(QStringLiteral("x-scheme-handler/") + url.scheme().toLower(), url);
}

bool DesktopUrlOpener::openFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    const QString type = info.isDir() ? folderType() : QMimeDatabase().mimeTypeForFile(info).name();
    return launchDefault(type, QUrl::fromLocalFile(info.absoluteFilePath()));
}

bool DesktopUrlOpener::openFolder(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && QFileInfo(info.absolutePath()).isDir())
        AppPaths::ensurePrivateFolder(info.absoluteFilePath());
    return QFileInfo(path).isDir() && launchDefault(folderType(), QUrl::fromLocalFile(info.absoluteFilePath()));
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
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished,
                     [this, life = std::weak_ptr(m_life), watcher, folder] {
                         if (watcher->isError() && life.lock())
                             launchDefault(folderType(), QUrl::fromLocalFile(folder));
                         watcher->deleteLater();
                     });
}

bool DesktopUrlOpener::openWith(const QString &path, const QString &entryId)
{
    if (entryId.isEmpty() || entryId.contains(u'/') || !QFileInfo::exists(path) || !m_catalogue.entry(entryId))
        return false;
    m_catalogue.launch(entryId, {QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath())}, {}, {});
    return true;
}
