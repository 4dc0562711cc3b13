#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// The chat-completions protocol, apart from the network: the request address and body, the
// headers' key, and what an answer says. Pure, so the answer reader is fuzzed in memory.
namespace LLMAnswer {
// An answer is read up to this size: a reply of tens of thousands of characters, even with every
// character escaped, fits. A reply is shown up to a length a person reads in the panel.
constexpr qint64 maxAnswerBytes = 1000 * 1000;
constexpr qsizetype maxReplyLength = 10000;

// What a call gives: the reply text, or the error text callers show.
struct Outcome {
    bool ok = false;
    QString text;
    QString error;
    static Outcome reply(QString text) { return {true, std::move(text), {}}; }
    static Outcome failure(QString error) { return {false, {}, std::move(error)}; }
    friend bool operator==(const Outcome &, const Outcome &) = default;
};

// The base URL setting with spaces and tabs, then "/", trimmed from both ends, followed by
// "/chat/completions"; nothing when that is no http(s) address with a host.
std::optional<QUrl> requestUrl(const QString &baseSetting);
// The body: model, messages (system then user), stream false, temperature 0.2, in that order.
QByteArray requestBody(const QString &model, const QString &system, const QString &user);
// The key as it goes into "Authorization": white space trimmed; nothing when that leaves it
// empty. A key still holding a control character is refused (`refused` set).
struct Key {
    std::optional<QByteArray> bearer;
    bool refused = false;
};
Key authorization(const QString &key);
// Whether a text holds a character no header may carry.
bool hasControlCharacter(const QString &text);

// An answer's status and body: 2xx reads "choices" (empty → ""; else the first message's
// content, trimmed, cut past maxReplyLength with a note); any other status is "Request failed
// (<status>). " and the first 120 characters (graphemes) of the body as UTF-8.
Outcome read(int status, const QByteArray &body);

QString invalidBaseURL();
QString undecodable();
QString controlCharacterInKey();
QString requestFailed(int status, const QByteArray &body);
}
