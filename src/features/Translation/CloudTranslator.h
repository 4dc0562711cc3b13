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

    // `done` gets the translation, or nothing on any failure (the callers choose their own words);
    // once, on the main thread, and not at all once `context` is gone.
    using Done = std::function<void(std::optional<QString>)>;
    void translate(const QString &text, const QString &target, const QString &source, QObject *context, Done done);

private:
    HttpClient &m_http;
    QUrl m_base;
};
