#pragma once

#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

class DesktopCatalogue;

// How opening ended.
enum class OpenOutcome {
    opened, // the application was started
    noApplication, // none is set up for this kind (no file manager, no web browser)
    unreadApplications, // the desktop's applications could not be read
    missing, // the file or folder is not there
    refused, // not a web link
    notStarted, // the application did not start (or did not answer in time)
};
using OpenDone = std::function<void(OpenOutcome)>;
// What was to be opened, for the line that says it could not be.
enum class OpenTarget { folder, file, link };

// Opens what the user asked to see: web pages, files and folders in the desktop's default
// applications, a file in a chosen application, files shown in the file manager. Nothing
// goes through a shell. Main thread; nothing waits for the application to come up: `done` (may
// be empty) gets the outcome once, at once when it is known at once, else later on the main
// thread. Every caller shows a failure in its own view (`failureText`).
class UrlOpener {
public:
    virtual ~UrlOpener() = default;

    // Only http and https: a link from outside data must never start a local program or
    // open a local file. False when refused or not launched.
    virtual bool openWeb(const QUrl &url, OpenDone done = {}) = 0;
    // A file or folder in the desktop's default application for it.
    virtual bool openFile(const QString &path, OpenDone done = {}) = 0;
    // A folder in the file manager; a missing folder whose parent exists is made first,
    // private to the user (0700).
    virtual bool openFolder(const QString &path, OpenDone done = {}) = 0;
    // Shows the files selected in the file manager, or else opens the first one's folder (the
    // outcome is that folder's).
    virtual void reveal(const QStringList &paths, OpenDone done = {}) = 0;
    // A file in the application of the desktop entry `entryId` (as DesktopEntries names it).
    virtual bool openWith(const QString &path, const QString &entryId, OpenDone done = {}) = 0;

    // The check openWeb makes, for callers that decide before they offer a link.
    static bool isWebUrl(const QUrl &url);
    // The line a view shows when opening `where` (a path, or a link) did not happen, naming
    // where it is so the user can get there; empty for `opened`.
    static QString failureText(OpenOutcome outcome, OpenTarget target, const QString &where);
};

// The catalogue's default handlers (the MIME type of the file, inode/directory for a folder,
// x-scheme-handler/<scheme> for a link), launched on the catalogue's thread; the FileManager1
// D-Bus interface of the file manager for reveal. No application for the type: false at once.
class DesktopUrlOpener final : public UrlOpener {
public:
    DesktopUrlOpener(QDBusConnection bus, DesktopCatalogue &catalogue);

    bool openWeb(const QUrl &url, OpenDone done = {}) override;
    bool openFile(const QString &path, OpenDone done = {}) override;
    bool openFolder(const QString &path, OpenDone done = {}) override;
    void reveal(const QStringList &paths, OpenDone done = {}) override;
    bool openWith(const QString &path, const QString &entryId, OpenDone done = {}) override;

private:
    bool launchDefault(const QString &mimeType, const QUrl &url, OpenDone done);
    bool launch(const QString &entryId, const QUrl &url, OpenDone done);

    QDBusConnection m_bus;
    DesktopCatalogue &m_catalogue;
    // What a late answer of the file manager checks before it touches the opener.
    std::shared_ptr<int> m_life = std::make_shared<int>();
};
