/*
 * Opens links, files and folders by finding a desktop entry in the catalogue and having it
 * started. The openWeb, openFile and openFolder calls check their target, turn it into a MIME type
 * and meet in launchDefault, which looks up the default handler and passes it to launch; openWith
 * brings its own entry and goes straight to launch. A request that fails a check reports through
 * tell and returns false, while true means only that the catalogue was asked, with the outcome
 * following through `done`. The reveal call asks the file manager over D-Bus and falls back to
 * launchDefault when the reply is an error.
 */
#include "UrlOpener.h"

#include "AppPaths.h"
#include "DesktopEntries.h"
#include "MimeTypes.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

bool UrlOpener::isWebUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == u"http" || scheme == u"https");
}

DesktopUrlOpener::DesktopUrlOpener(QDBusConnection bus, DesktopCatalogue &catalogue)
    : m_bus(std::move(bus)), m_catalogue(catalogue)
{}

namespace {
QString folderType()
{
    return QStringLiteral("inode/directory");
}

// Reports and gives the caller its return value in one step: false for every outcome but `opened`.
// The test matters because calling an empty std::function throws.
bool tell(const OpenDone &done, OpenOutcome outcome)
{
    if (done)
        done(outcome);
    return outcome == OpenOutcome::opened;
}

// A path as the user knows it: the home folder as "~".
QString shown(const QString &path)
{
    const QString home = QDir::homePath();
    if (path == home)
        return QStringLiteral("~");
    // The slash keeps a sibling out: with the home /home/ann, /home/annex/a stays whole, while
    // /home/ann/Docs keeps its slash through mid() and becomes ~/Docs.
    if (path.startsWith(home + u'/'))
        return u'~' + path.mid(home.size());
    return path;
}
}

QString UrlOpener::failureText(OpenOutcome outcome, OpenTarget target, const QString &where)
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("UrlOpener", text); };
    // A link is shown as given; only paths get the home folder shortened.
    const QString place = target == OpenTarget::link ? where : shown(where);
    switch (outcome) {
    case OpenOutcome::opened:
        return {};
    case OpenOutcome::noApplication:
        switch (target) {
        case OpenTarget::folder:
            return tr("Couldn't open the folder — no file manager is set up. It is at %1").arg(place);
        case OpenTarget::file:
            return tr("Couldn't open the file — no application is set up for it. It is at %1").arg(place);
        case OpenTarget::link:
            return tr("Couldn't open the link — no web browser is set up. The link: %1").arg(place);
        }
        break;
    case OpenOutcome::unreadApplications:
        return (target == OpenTarget::link
                    ? tr("Couldn't open the link — the desktop's applications couldn't be read. The link: %1")
                    : tr("Couldn't open it — the desktop's applications couldn't be read. It is at %1"))
            .arg(place);
    case OpenOutcome::missing:
        return tr("Couldn't open it — nothing is at %1 any more").arg(place);
    case OpenOutcome::refused:
        return tr("Only web links open here. The link: %1").arg(place);
    case OpenOutcome::notStarted:
        return (target == OpenTarget::link ? tr("Couldn't open the link — the web browser didn't start. The link: %1")
                                           : tr("Couldn't open it — its application didn't start. It is at %1"))
            .arg(place);
    }
    return {};
}

// The callback holds the catalogue and `done` but not the opener, so an answer that comes after
// the opener is gone touches none of its members.
bool DesktopUrlOpener::launch(const QString &entryId, const QUrl &url, OpenDone done)
{
    // The catalogue answers only while it is there.
    m_catalogue.launch(entryId, {url}, {}, [catalogue = &m_catalogue, done = std::move(done)](bool launched) {
        // Unavailable by now: a file in the way of the desktop's database kept it from starting.
        const bool unread = catalogue->availability() == DesktopEntries::Availability::Unavailable;
        tell(done, launched ? OpenOutcome::opened : unread ? OpenOutcome::unreadApplications : OpenOutcome::notStarted);
    });
    return true;
}

bool DesktopUrlOpener::launchDefault(const QString &mimeType, const QUrl &url, OpenDone done)
{
    // Without a read catalogue a missing handler would look like "no application set up". The
    // recheck is for later requests; this one ends here and is not tried again.
    if (m_catalogue.availability() != DesktopEntries::Availability::Read) {
        m_catalogue.recheck();
        return tell(done, OpenOutcome::unreadApplications);
    }
    const auto handler = m_catalogue.defaultFor(mimeType);
    if (!handler)
        return tell(done, OpenOutcome::noApplication);
    return launch(handler->id, url, std::move(done));
}

bool DesktopUrlOpener::openWeb(const QUrl &url, OpenDone done)
{
    if (!isWebUrl(url))
        return tell(done, OpenOutcome::refused);
    return launchDefault(QStringLiteral("x-scheme-handler/") + url.scheme().toLower(), url, std::move(done));
}

bool DesktopUrlOpener::openFile(const QString &path, OpenDone done)
{
    const QFileInfo info(path);
    if (!info.exists())
        return tell(done, OpenOutcome::missing);
    // A folder is settled before the MIME look-up. A file of unknown type comes back as
    // application/octet-stream, and the default for that type is then looked up like any other.
    const QString type = info.isDir() ? folderType() : MimeTypes::ofFile(info.absoluteFilePath());
    return launchDefault(type, QUrl::fromLocalFile(info.absoluteFilePath()), std::move(done));
}

bool DesktopUrlOpener::openFolder(const QString &path, OpenDone done)
{
    const QFileInfo info(path);
    // absolutePath() is the parent, so only the last level is made: for /a/b/c with /a/b missing,
    // nothing is created and the outcome is `missing`.
    if (!info.exists() && QFileInfo(info.absolutePath()).isDir())
        AppPaths::ensurePrivateFolder(info.absoluteFilePath());
    // A fresh QFileInfo is needed, as `info` may have cached that the folder was not there before
    // it was made. A plain file at the path also ends as `missing`.
    if (!QFileInfo(path).isDir())
        return tell(done, OpenOutcome::missing);
    return launchDefault(folderType(), QUrl::fromLocalFile(info.absoluteFilePath()), std::move(done));
}

void DesktopUrlOpener::reveal(const QStringList &paths, OpenDone done)
{
    if (paths.isEmpty()) {
        tell(done, OpenOutcome::missing);
        return;
    }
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
                     [this, life = std::weak_ptr(m_life), watcher, folder, done = std::move(done)] {
                         // The watcher has no parent and is released first, so it goes even when
                         // the opener no longer exists. `life` expires with the opener, and
                         // launchDefault needs its members.
                         watcher->deleteLater();
                         if (!life.lock())
                             return;
                         if (!watcher->isError())
                             tell(done, OpenOutcome::opened);
                         else
                             launchDefault(folderType(), QUrl::fromLocalFile(folder), done);
                     });
}

bool DesktopUrlOpener::openWith(const QString &path, const QString &entryId, OpenDone done)
{
    if (!QFileInfo::exists(path))
        return tell(done, OpenOutcome::missing);
    // An id must name an entry the catalogue knows; one with a slash, such as a path to a desktop
    // file, is turned down before the look-up.
    if (entryId.isEmpty() || entryId.contains(u'/') || !m_catalogue.entry(entryId))
        return tell(done, OpenOutcome::notStarted);
    return launch(entryId, QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()), std::move(done));
}
