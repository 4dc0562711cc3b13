#pragma once

#include "FolderWatcher.h"
#include "ScreenshotSource.h"

#include <QSet>

// New screenshots as the desktop writes them: image files named like screenshots that appear
// complete in the Pictures folder or its Screenshots subfolder (watched once it exists).
// No metadata index exists here, so the folders themselves are watched (inotify). When the
// kernel drops events, the folders are listed again once and what appeared meanwhile is found.
// A missing Pictures folder is awaited through its nearest existing parent, so one made (or
// made again) later is watched from then on.
class FolderScreenshotSource final : public ScreenshotSource {
    Q_OBJECT
public:
    FolderScreenshotSource(FolderWatcher &watcher, QString picturesFolder, QObject *parent = nullptr);
    // The XDG Pictures folder.
    static QString standardPicturesFolder();

    void start() override;

private:
    void changed(const FolderWatcher::Event &event);
    void folderGone(const QString &folder);
    // Watches the Pictures folder, or else the nearest parent that exists to await it.
    void watchPictures();
    void rescan();
    void report(const File &file);
    QString screenshotsFolder() const;

    FolderWatcher &m_watcher;
    QString m_pictures;
    QString m_awaitingIn; // the parent watched while the Pictures folder is missing
    bool m_toldMissing = false;
    bool m_started = false;
    bool m_gathered = false;
    QList<File> m_early; // found before the gathering finished
    QSet<QString> m_known; // gathered or found: a listing after lost events skips them
    bool m_rescanning = false;
    bool m_rescanAgain = false;
};
