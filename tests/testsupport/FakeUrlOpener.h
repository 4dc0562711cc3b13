#pragma once

#include "UrlOpener.h"

#include <functional>

// Records what would have been opened; refuses what the real one refuses.
class FakeUrlOpener final : public UrlOpener {
public:
    QList<QUrl> web;
    QStringList files;
    QStringList folders;
    QList<QStringList> revealed;
    QList<QPair<QString, QString>> openedWith;
    // Runs as a web address is opened (to see the state of the moment).
    std::function<void(const QUrl &)> onWeb;
    // What every open that is not refused ends with (told at once).
    OpenOutcome outcome = OpenOutcome::opened;

    bool openWeb(const QUrl &url, OpenDone done = {}) override
    {
        if (!isWebUrl(url))
            return tell(done, OpenOutcome::refused);
        web.append(url);
        if (onWeb)
            onWeb(url);
        return tell(done, outcome);
    }
    bool openFile(const QString &path, OpenDone done = {}) override
    {
        files.append(path);
        return tell(done, outcome);
    }
    bool openFolder(const QString &path, OpenDone done = {}) override
    {
        folders.append(path);
        return tell(done, outcome);
    }
    void reveal(const QStringList &paths, OpenDone done = {}) override
    {
        revealed.append(paths);
        tell(done, outcome);
    }
    bool openWith(const QString &path, const QString &entryId, OpenDone done = {}) override
    {
        openedWith.append({path, entryId});
        return tell(done, outcome);
    }

private:
    static bool tell(const OpenDone &done, OpenOutcome told)
    {
        if (done)
            done(told);
        return told == OpenOutcome::opened;
    }
};
