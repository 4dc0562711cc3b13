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

    bool openWeb(const QUrl &url) override
    {
        if (!isWebUrl(url))
            return false;
        web.append(url);
        if (onWeb)
            onWeb(url);
        return true;
    }
    bool openFile(const QString &path) override
    {
        files.append(path);
        return true;
    }
    bool openFolder(const QString &path) override
    {
        folders.append(path);
        return true;
    }
    void reveal(const QStringList &paths) override { revealed.append(paths); }
    bool openWith(const QString &path, const QString &entryId) override
    {
        openedWith.append({path, entryId});
        return true;
    }
};
