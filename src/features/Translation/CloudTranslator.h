#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class HttpClient;

// The "Online" engine and the on-device engine's fallback: one GET of a public web endpoint
// that needs no account ("/translate_a/single"), no header of our own, 15 s. Holds no state.
class CloudTranslator {
public:
    static constexpr double timeout = 15;
    // The build's endpoint (the CMake cache variable HALYN_TRANSLATE_BASE_URL).
    static QUrl standardBase();

    CloudTranslator(HttpClient &http, QUrl base) : m_http(http), m_base(std::move(base)) {}

    // The request's address: items client, sl, tl, dt, q in that order, values encoded byte-exactly.
    static QUrl requestUrl(const QUrl &base, const QString &text, const QString &target, const QString &source);

    // What came back: the translation, or nothing with, for an answer too large to read or a
    // web helper that failed, the HTTP client's own words for it (as Quick AI shows them); other
    // failures leave `failure` empty and the callers choose their own words.
    struct Answer {
        std::optional<QString> text;
        QString failure;
    };
    // `done` gets the answer once, on the main thread, and not at all once `context` is gone.
    using Done = std::function<void(const Answer &)>;
    void translate(const QString &text, const QString &target, const QString &source, QObject *context, Done done);

private:
    HttpClient &m_http;
    QUrl m_base;
};
