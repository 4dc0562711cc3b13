/*
 * Gives each caller a new monitor built from the one stored environment, and passes page links on
 * to the opener once their scheme is checked.
 */
#include "CodeHostService.h"

#include "UrlOpener.h"

CodeHostService::CodeHostService(CodeHostMonitor::Environment environment, UrlOpener &opener, QObject *parent)
    : QObject(parent), m_environment(environment), m_opener(opener)
{}

std::unique_ptr<CodeHostMonitor> CodeHostService::makeMonitor() const
{
    return std::make_unique<CodeHostMonitor>(m_environment);
}

bool CodeHostService::openPage(const QUrl &url, OpenDone done) const
{
    // Any other scheme returns false, and `done` is dropped without being called.
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    return m_opener.openWeb(url, std::move(done));
}
