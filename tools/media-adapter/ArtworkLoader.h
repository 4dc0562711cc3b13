#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QNetworkAccessManager;

// Artwork of an mpris:artUrl as Base64: file: (a regular file under the cap) and data: at once,
// http(s) in the background with a short time-out; any other scheme has none. Results are
// remembered per URL, failures too, so a player repeating its URL costs nothing.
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

    QNetworkAccessManager *m_network = nullptr;
    QHash<QString, QString> m_known; // url → Base64 (empty: none)
    QStringList m_order;             // oldest first, for the small cache
    QStringList m_loading;
};
