#include "HttpProxy.h"

#include <QHostAddress>
#include <QRegularExpression>

namespace {
// The variable in lower case, else in upper case; an empty value counts as unset.
QString variable(const QProcessEnvironment &environment, const QString &lowerName)
{
    for (const QString &name : {lowerName, lowerName.toUpper()}) {
        const QString value = environment.value(name).trimmed();
        if (!value.isEmpty())
            return value;
    }
    return {};
}

// Whether no_proxy's list covers `host`.
bool bypassed(const QString &list, QString host)
{
    host = host.toLower();
    if (host.endsWith(u'.'))
        host.chop(1);
    QHostAddress address;
    const bool isAddress = address.setAddress(host);
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    for (QString entry : list.toLower().split(separators, Qt::SkipEmptyParts)) {
        if (entry == u'*')
            return true;
        if (entry.contains(u'/')) {
            const auto [network, prefix] = QHostAddress::parseSubnet(entry);
            if (isAddress && prefix >= 0 && address.isInSubnet(network, prefix))
                return true;
            continue;
        }
        if (entry.startsWith(u'[') && entry.endsWith(u']'))
            entry = entry.mid(1, entry.size() - 2);
        if (QHostAddress listed; listed.setAddress(entry)) {
            if (isAddress && listed.isEqual(address))
                return true;
            continue;
        }
        if (entry.startsWith(QLatin1String("*.")))
            entry.remove(0, 2);
        else if (entry.startsWith(u'.'))
            entry.remove(0, 1);
        if (entry.endsWith(u'.'))
            entry.chop(1);
        if (!entry.isEmpty() && (host == entry || host.endsWith(u'.' + entry)))
            return true;
    }
    return false;
}
}

bool HttpProxy::isLoopback(const QUrl &url)
{
    const QString host = url.host().toLower();
    if (host == QLatin1String("localhost") || host.endsWith(QLatin1String(".localhost")))
        return true;
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

std::optional<QString> HttpProxy::fromEnvironment(const QProcessEnvironment &environment, const QUrl &url)
{
    const QString http = variable(environment, QStringLiteral("http_proxy"));
    const QString https = variable(environment, QStringLiteral("https_proxy"));
    const QString all = variable(environment, QStringLiteral("all_proxy"));
    if (http.isEmpty() && https.isEmpty() && all.isEmpty())
        return std::nullopt;
    if (isLoopback(url) || bypassed(variable(environment, QStringLiteral("no_proxy")), url.host()))
        return QString();
    const QString scheme = url.scheme().toLower();
    QString chosen = scheme == QLatin1String("https") ? https : scheme == QLatin1String("http") ? http : QString();
    if (chosen.isEmpty())
        chosen = all;
    if (!chosen.isEmpty() && !chosen.contains(QLatin1String("://")))
        chosen.prepend(QLatin1String("http://"));
    return chosen;
}

HttpProxy::Lookup HttpProxy::system(QProcessEnvironment environment)
{
    return [environment = std::move(environment)](const QUrl &url) -> std::optional<QString> {
        if (isLoopback(url))
            return QString();
        return fromEnvironment(environment, url);
    };
}

HttpProxy::Lookup HttpProxy::environmentOnly(QProcessEnvironment environment)
{
    return [environment = std::move(environment)](const QUrl &url) -> std::optional<QString> {
        return fromEnvironment(environment, url).value_or(QString());
    };
}
