#pragma once

#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>

class DesktopCatalogue;

// Opens what the user asked to see: web pages, files and folders in the desktop's default
// applications, a file in a chosen application, files shown in the file manager. Nothing
// goes through a shell. Main thread; nothing waits for the application to come up.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;

    // Only http and https: a link from outside data must never start a local program or
    // open a local file. False when refused or not launched.
    virtual bool openWeb(const QUrl &url) = 0;
    // A file or folder in the desktop's default application for it.
    virtual bool openFile(const QString &path) = 0;
    // A folder in the file manager; a missing folder whose parent exists is made first,
    // private to the user (0700).
    virtual bool openFolder(const QString &path) = 0;
    // Shows the files selected in the file manager, or else opens the first one's folder.
    virtual void reveal(const QStringList &paths) = 0;
    // A file in the application of the desktop entry `entryId` (as DesktopEntries names it).
    virtual bool openWith(const QString &path, const QString &entryId) = 0;

    // The check openWeb makes, for callers that decide before they offer a link.
    static bool isWebUrl(const QUrl &url);
};

// The catalogue's default handlers (the MIME type of the file, inode/directory for a folder,
// x-scheme-handler/<scheme> for a link), launched on the catalogue's thread; the FileManager1
// D-Bus interface of the file manager for reveal. No application for the type: false at once.
class DesktopUrlOpener final : public UrlOpener {
public:
    DesktopUrlOpener(QDBusConnection bus, DesktopCatalogue &catalogue);

    bool openWeb(const QUrl &url) override;
    bool openFile(const QString &path) override;
    bool openFolder(const QString &path) override;
    void reveal(const QStringList &paths) override;
    bool openWith(const QString &path, const QString &entryId) override;

private:
    bool launchDefault(const QString &mimeType, const QUrl &url);

    QDBusConnection m_bus;
    DesktopCatalogue &m_catalogue;
    // What a late answer of the file manager checks before it touches the opener.
    std::shared_ptr<int> m_life = std::make_shared<int>();
};
