#pragma once

#include "HttpArtwork.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// Artwork of an mpris:artUrl as Base64: file: (a regular file under the cap) and data: at once,
// http(s) in the background with a short time-out (through the web module, loaded on the first
// such address; without it there is none); any other scheme has none. Results are remembered
// per URL, failures too, so a player repeating its URL costs nothing.
class ArtworkLoader : public QObject {
public:
    explicit ArtworkLoader(QObject *parent = nullptr);

    // The Base64 artwork of url, or empty text while it loads or when there is none.
    QString artwork(const QString &url);
    // Called when a background load has finished (with or without artwork).
    std::function<void()> onLoaded;

    static constexpr int kHttpTimeoutMs = 3000;

private:
    void remember(const QString &url, const QString &base64);
    void fetch(const QString &url);

    std::unique_ptr<HttpArtworkFetcher> m_http;
    bool m_httpTried = false;
    QHash<QString, QString> m_known; // url → Base64 (empty: none)
    QStringList m_order;             // oldest first, for the small cache
    QStringList m_loading;
    // Goes before the fetcher does, so an answer during destruction finds nobody.
    std::shared_ptr<int> m_alive = std::make_shared<int>();
};
