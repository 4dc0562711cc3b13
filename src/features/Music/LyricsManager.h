#pragma once

#include "LyricsAnswers.h"

#include <QHash>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <functional>
#include <optional>

class HttpClient;
struct HttpResponse;

// The lyrics of the playing track from the lyrics web service: an exact lookup by title,
// artist, album and duration, then a search with the artist, then one by title alone. Every
// definitive answer is remembered for the run, "no lyrics" included; a lookup that failed on
// the way (time-out, transport error, server error) is shown as unavailable but not
// remembered, so the track is looked up again the next time it plays. A lookup replaced by
// another track's stops where it is: it sends nothing more and remembers nothing.
class LyricsManager : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Reached through MusicManager.lyrics")
    Q_PROPERTY(Status status READ status NOTIFY stateChanged)
    // synced: [{id, time, text}]; plain: [text]; otherwise empty.
    Q_PROPERTY(QVariantList lines READ lines NOTIFY stateChanged)

public:
    enum Status { Synced, Plain, Idle, Loading, Unavailable };
    Q_ENUM(Status)

    // Where the service lives and how requests name the program.
    struct Service {
        QUrl base; // scheme and host (and port); the paths are the service's own
        QByteArray userAgent;
        // The build's lyrics host and the program's name and source address.
        static Service standard();
    };
    // "Halyn (<source address>)", or "Halyn" alone when the build names no address or one
    // that is not a plain http(s) URL (nothing that could break the header line goes in).
    static QByteArray userAgent(const QString &sourceUrl);

    // Without a client nothing is looked up: every track is unavailable.
    LyricsManager(HttpClient *http, Service service, QObject *parent = nullptr);

    void load(const std::optional<QString> &title, const std::optional<QString> &artist,
              const std::optional<QString> &album, std::optional<double> duration);
    void clear();

    const LyricsState &state() const { return m_state; }
    Status status() const { return Status(int(m_state.kind)); }
    QVariantList lines() const;

    static constexpr double kTimeoutSeconds = 10.0;
    // A search answers at most twenty records, each with its plain and timed lyrics.
    static constexpr qint64 kMaxAnswerBytes = 2 * 1000 * 1000;

Q_SIGNALS:
    void stateChanged();

private:
    struct Lookup {
        quint64 generation = 0;
        QString key;
        QString title;
        std::optional<QString> artist; // present and non-empty, or absent
        std::optional<QString> album; // present and non-empty, or absent
        std::optional<double> duration; // finite and positive, or absent
        bool definitive = true; // false once a step failed for a reason that may pass
    };

    void fetchExact(Lookup lookup);
    void fetchSearch(Lookup lookup, bool withArtist);
    void request(const Lookup &lookup, const QUrl &url, std::function<void(Lookup, const HttpResponse &)> next);
    void publish(const Lookup &lookup, const LyricsState &result);
    void setState(const LyricsState &state);

    HttpClient *m_http;
    Service m_service;
    LyricsState m_state;
    QHash<QString, LyricsState> m_cache;
    std::optional<QString> m_currentKey;
    quint64 m_generation = 0; // the lookup chain that may still act; older chains stop
};
