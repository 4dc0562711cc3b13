#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

// Artwork over http(s). The network library is large and most players hand out file: or data:
// artwork, so it lives in a module of its own (halyn-media-adapter-http) that the adapter loads
// the first time a player names a web address: a run that never sees one never maps it.
class HttpArtworkFetcher {
public:
    virtual ~HttpArtworkFetcher() = default;
    // Fetches url (at most maxBytes, within timeoutMs; a few safe redirects) and calls done once,
    // later, on this thread, with the bytes or nothing. Nothing is called after the fetcher is
    // destroyed.
    virtual void fetch(const QString &url, int timeoutMs, qint64 maxBytes, std::function<void(QByteArray)> done) = 0;

    // The module beside the program (the build tree) or in its library folder (installed);
    // nullptr when it cannot be loaded, and then web artwork is simply absent.
    static std::unique_ptr<HttpArtworkFetcher> load();
};

// What the module exports.
extern "C" {
using HalynCreateHttpArtworkFetcher = HttpArtworkFetcher *(*)();
}
#define HALYN_HTTP_ARTWORK_ENTRY "halynCreateHttpArtworkFetcher"
