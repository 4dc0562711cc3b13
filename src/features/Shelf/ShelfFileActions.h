#pragma once

#include "FeatureRegistry.h"
#include "ShelfItem.h"
#include "UrlOpener.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QStringList>
#include <QVariantList>

class DesktopEntries;
class FolderPicker;
class ProcessRunner;
class ShelfManager;

// What the shelf's tiles and header do with shelved files: open, open with, show in folder,
// compress, convert, move or copy to a folder the user picks, save all. Blocking file work
// runs on the thread pool (compressing through zip); results join the shelf on the main
// thread. Nothing is reported: a failure leaves the shelf as it was and no partial file.
class ShelfFileActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool canPickFolders READ canPickFolders CONSTANT)
    Q_PROPERTY(QStringList imageFormats READ imageFormats CONSTANT)
    // Why the last Open, Open With or Show in Folder did not open, naming the file's place or
    // the link; empty when it opened (each new one clears it).
    Q_PROPERTY(QString openProblem READ openProblem NOTIFY openProblemChanged)

public:
    // Seconds a zip run may take.
    static constexpr double zipTimeout = 600;

    ShelfFileActions(ShelfManager &shelf, ProcessRunner &runner, UrlOpener &opener, DesktopEntries &entries,
                     FolderPicker &picker, QObject *parent = nullptr);
    static ShelfFileActions *create(QQmlEngine *engine, QJSEngine *)
    {
        return FeatureRegistry::singleton<ShelfFileActions>(engine);
    }

    bool canPickFolders() const;
    QString openProblem() const { return m_openProblem; }
    // "PNG", "JPEG", ("HEIC",) "TIFF".
    QStringList imageFormats() const;

    // By the entry's upper-case id.
    Q_INVOKABLE void open(const QString &id);
    Q_INVOKABLE void openWith(const QString &id, const QString &desktopEntryId);
    // [{id, name}] of the applications for the file's type, the default first.
    Q_INVOKABLE QVariantList applications(const QString &id) const;
    // "Other…" of Open With: the chooser's rows, every application the desktop shows, by name,
    // as "openWith" rows under an "Open With" header; empty for an unknown entry.
    Q_INVOKABLE QVariantList chooserMenu(const QString &id) const;
    Q_INVOKABLE void reveal(const QString &id);
    Q_INVOKABLE bool isImage(const QString &id) const;
    Q_INVOKABLE void compress(const QString &id);
    Q_INVOKABLE void convert(const QString &id, const QString &formatLabel);
    // Each asks for the folder first ("Move Here", "Copy Here", "Save All Here").
    Q_INVOKABLE void moveToFolder(const QString &id);
    Q_INVOKABLE void copyToFolder(const QString &id);
    Q_INVOKABLE void saveAll();
    // Every shelved file's URL, newest first.
    Q_INVOKABLE QList<QUrl> allUrls() const;
    // text/uri-list of one entry, or of the whole shelf for an empty id, for a drag.
    Q_INVOKABLE QString uriList(const QString &id) const;

    // The actions menu of an entry, built anew each time it opens: rows of {action, title,
    // indented} (an `argument` for an application or a format, which indents the row), {header}
    // and {divider}. Entries that cannot work here are left out (no folder dialog, not an image).
    // "Other…" (action "chooseApp", `opensChooser`) is for the view: it shows chooserMenu's rows
    // in place of these.
    Q_INVOKABLE QVariantList menu(const QString &id) const;
    Q_INVOKABLE void perform(const QString &id, const QString &action, const QString &argument);

    // The same without the dialog.
    void moveTo(const ShelfItem &item, const QString &folder);
    void copyTo(const ShelfItem &item, const QString &folder);
    void saveAllTo(const QString &folder);

    bool hasPendingWork() const { return m_pendingJobs > 0; }

Q_SIGNALS:
    void openProblemChanged();

private:
    // Opens through the opener; its failure becomes `openProblem`.
    void opening(OpenTarget target, const QString &where, const std::function<void(OpenDone)> &open);
    void revealPaths(const QStringList &paths);
    std::optional<ShelfItem> item(const QString &id) const;
    void addWhenDone(std::optional<QString> made);

    ShelfManager &m_shelf;
    ProcessRunner &m_runner;
    UrlOpener &m_opener;
    DesktopEntries &m_entries;
    FolderPicker &m_picker;
    int m_pendingJobs = 0;
    QString m_openProblem;
};
