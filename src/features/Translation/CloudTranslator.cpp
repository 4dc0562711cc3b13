/*
 * Builds the address of one web translation request, sends it, and reduces the response to a text,
 * a failure with words, or an empty failure. CloudAnswer reads the body; the caller words the
 * empty failures.
 */
#include "CloudTranslator.h"

#include "CloudAnswer.h"
#include "HttpClient.h"

QUrl CloudTranslator::standardBase()
{
    return QUrl(QStringLiteral(HALYN_TRANSLATE_BASE_URL));
}

// The path replaces whatever path the base address had, so only the rest of the base, such as
// scheme, host and port, carries over.
QUrl CloudTranslator::requestUrl(const QUrl &base, const QString &text, const QString &target, const QString &source)
{
    QUrl url = base;
    url.setPath(QStringLiteral("/translate_a/single"));
    return HttpClient::withQuery(url, {{QStringLiteral("client"), QStringLiteral("gtx")},
                                       {QStringLiteral("sl"), source},
                                       {QStringLiteral("tl"), target},
                                       {QStringLiteral("dt"), QStringLiteral("t")},
                                       {QStringLiteral("q"), text}});
}

void CloudTranslator::translate(const QString &text, const QString &target, const QString &source, QObject *context,
                                Done done)
{
    const QUrl url = requestUrl(m_base, text, target, source);
    // Without a host nothing is sent, and the callback runs before this method returns. Callers
    // must have their state ready before calling.
    if (!url.isValid() || url.host().isEmpty()) {
        done({});
        return;
    }
    HttpRequest request;
    request.url = url;
    request.timeoutSeconds = timeout;
    // The limit comes from the parser's side, 256 * 1024 = 262144 bytes; a larger body is reported
    // below as tooLarge.
    request.maxBodyBytes = CloudAnswer::maxAnswerBytes;
    QPointer<QObject> guard(context);
    m_http.send(request, [guard, done = std::move(done)](const HttpResponse &response) {
        if (!guard)
            return;
        // Not the connection's fault (an answer too large, Halyn's web helper needing a restart
        // or a reinstall): said as the client words it.
        if (response.error == HttpResponse::Error::tooLarge || response.error == HttpResponse::Error::helper) {
            done({std::nullopt, response.errorString});
            return;
        }
        // Exactly 200: a 204 has nothing to read, a 201 is no answer of this endpoint.
        if (response.error != HttpResponse::Error::none || response.status != 200) {
            done({});
            return;
        }
        const CloudAnswer::Parsed parsed = CloudAnswer::parse(response.body);
        // Broken JSON and an unexpected shape end alike, as an answer with neither text nor words.
        if (parsed.kind == CloudAnswer::Parsed::Kind::Text)
            done({parsed.text, {}});
        else
            done({});
    });
}
