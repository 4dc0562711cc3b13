#include "Secrets.h"

#include "Log.h"
#include "SecretStore.h"

#include <QStringDecoder>

std::optional<QString> Secrets::get(const QString &account) const
{
    const std::optional<QByteArray> bytes = m_store.lookup(account);
    if (!bytes)
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(*bytes);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

bool Secrets::set(const QString &value, const QString &account)
{
    const SecretStore::Outcome outcome = value.isEmpty() ? m_store.clear(account) : m_store.store(account, value.toUtf8());
    if (outcome.ok)
        return true;
    Log::write(QStringLiteral("keyring write failed (%1) for %2").arg(outcome.code).arg(account));
    return false;
}

bool Secrets::isAvailable() const
{
    return m_store.isAvailable();
}
