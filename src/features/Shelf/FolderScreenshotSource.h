#pragma once

#include "FolderWatcher.h"
#include "ScreenshotSource.h"

#include <QSet>

// New screenshots as the desktop writes them: image files named like screenshots that appear
// complete in the Pictures folder or its Screenshots subfolder (watched once it exists).
// No metadata index exists here, so the folders themselves are watched (inotify). When the
// kernel drops events, the folders are listed again once and what appeared meanwhile is found.
class FolderScreenshotSource final : public ScreenshotSource {
    Q_OBJECT
public:
    FolderScreenshotSource(FolderWatcher &watcher, QString picturesFolder, QObject *parent = nullptr);
    // The XDG Pictures folder.
    static QString standardPicturesFolder();

    void start() override;

private:
    void changed(const FolderWatcher::Event &event);
    void rescan();
    void report(const File &file);
    QString screenshotsFolder() const;

    FolderWatcher &m_watcher;
    QString m_pictures;
    bool m_started = false;
    bool m_gathered = false;
    QList<File> m_early; // found before the gathering finished
    QSet<QString> m_known; // gathered or found: a listing after lost events skips them
    bool m_rescanning = false;
    bool m_rescanAgain = false;
};
