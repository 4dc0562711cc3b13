/*
 * Converts between the program's text and the bytes in the store, and logs failures by account and
 * service error. Reads go through read() and writes through write(); get() and set() only narrow
 * their results. Nothing is cached, so each call reaches the store and may block as it does.
 */
#include "Secrets.h"

#include "Log.h"

#include <QStringDecoder>

namespace {
// The service's text comes from outside: one short line.
QString bounded(const QString &text)
{
    // Cut first, then replaced one for one, so the length stays within 240: "a\nb" becomes "a b".
    QString line = text.left(240);
    for (QChar &c : line)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    return line;
}
}

QString SecretStore::Error::text() const
{
    return QStringLiteral("%1 %2: %3").arg(bounded(domain)).arg(code).arg(bounded(message));
}

QString SecretStore::Error::brief() const
{
    return bounded(message);
}

Secrets::Text Secrets::read(const QString &account) const
{
    const SecretStore::Read read = m_store.lookup(account);
    if (read.error)
        Log::write(QStringLiteral("keyring read failed (%1) for %2").arg(read.error->text(), account));
    if (!read.secret)
        return {read.state, std::nullopt};
    // Stateless makes a sequence cut off at the end an error instead of waiting for more input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(*read.secret);
    if (utf8.hasError())
        return {read.state, std::nullopt};
    return {read.state, text};
}

std::optional<QString> Secrets::get(const QString &account) const
{
    return read(account).value;
}

bool Secrets::set(const QString &value, const QString &account)
{
    return write(value, account).ok;
}

SecretStore::Outcome Secrets::write(const QString &value, const QString &account)
{
    const SecretStore::Outcome outcome =
        value.isEmpty() ? m_store.clear(account) : m_store.store(account, value.toUtf8());
    if (outcome.ok)
        return outcome;
    // A store may fail without giving an error.
    const QString why = outcome.error ? outcome.error->text() : QStringLiteral("no reason given");
    Log::write(QStringLiteral("keyring write failed (%1) for %2").arg(why, account));
    return outcome;
}

bool Secrets::isAvailable() const
{
    // A locked keyring counts as available here.
    return m_store.state().state != SecretStore::State::unavailable;
}
