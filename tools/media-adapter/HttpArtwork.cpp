#include "HttpArtwork.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#ifndef HALYN_HTTP_ARTWORK_MODULE
#define HALYN_HTTP_ARTWORK_MODULE "halyn-media-adapter-http"
#endif
#ifndef HALYN_HTTP_ARTWORK_INSTALLED_DIR
#define HALYN_HTTP_ARTWORK_INSTALLED_DIR "../lib/halyn"
#endif

std::unique_ptr<HttpArtworkFetcher> HttpArtworkFetcher::load()
{
    const QDir here(QCoreApplication::applicationDirPath());
    const QString name = QStringLiteral(HALYN_HTTP_ARTWORK_MODULE);
    for (const QString &folder : {here.path(), here.filePath(QStringLiteral(HALYN_HTTP_ARTWORK_INSTALLED_DIR))}) {
        // Never unloaded: the fetcher's code must outlive every object it made.
        QLibrary library(QDir(folder).filePath(name));
        library.setLoadHints(QLibrary::PreventUnloadHint);
        auto create = reinterpret_cast<HalynCreateHttpArtworkFetcher>(library.resolve(HALYN_HTTP_ARTWORK_ENTRY));
        if (create)
            return std::unique_ptr<HttpArtworkFetcher>(create());
    }
    return nullptr;
}
