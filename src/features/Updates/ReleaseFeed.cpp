/*
 * Decodes a release feed and decides whether it offers something newer than the installed version.
 * The parser walks the XML once, tracking depth, and collects releases without judging them. The
 * comparison then picks the highest stable release with a plain version number, sets it against
 * the installed one and filters its link. No state is kept between calls.
 */
#include "ReleaseFeed.h"

#include <QXmlStreamReader>

namespace ReleaseFeed {

std::optional<QList<Release>> parse(const QByteArray &body)
{
    QXmlStreamReader xml(body);
    QList<Release> releases;
    bool rootSeen = false;
    // Depths of the open <release> and of its <url> being read (0: none), so an element
    // nested where it does not belong never ends or fills the wrong one.
    int depth = 0;
    int releaseDepth = 0;
    int urlDepth = 0;
    Release open;
    bool urlTaken = false;
    QString urlText;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QStringView name = xml.name();
            if (!rootSeen) {
                rootSeen = true;
                if (name != QLatin1String("component") && name != QLatin1String("releases"))
                    return std::nullopt;
            } else if (name == QLatin1String("release") && releaseDepth == 0) {
                const QXmlStreamAttributes attributes = xml.attributes();
                const QStringView type = attributes.value(QLatin1String("type"));
                open = Release{attributes.value(QLatin1String("version")).toString().trimmed(),
                               type.isEmpty() ? QStringLiteral("stable") : type.toString(),
                               {}};
                releaseDepth = depth;
                urlTaken = false;
            } else if (name == QLatin1String("url") && releaseDepth != 0 && depth == releaseDepth + 1 && !urlTaken) {
                // With component at depth 1, releases at 2 and release at 3, only a url at depth 4
                // gets here; one nested deeper is left alone, as is a second one in the same
                // release.
                urlDepth = depth;
                urlText.clear();
            }
        } else if (token == QXmlStreamReader::Characters) {
            // The reader may deliver text in several pieces, so they are joined. Text of an
            // element inside the url lies deeper and is left out.
            if (urlDepth != 0 && depth == urlDepth)
                urlText += xml.text();
        } else if (token == QXmlStreamReader::EndElement) {
            if (urlDepth != 0 && depth == urlDepth) {
                urlDepth = 0;
                urlTaken = true;
                open.url = QUrl(urlText.trimmed(), QUrl::StrictMode);
            } else if (releaseDepth != 0 && depth == releaseDepth) {
                releaseDepth = 0;
                releases.append(open);
            }
            --depth;
        }
    }
    // A body that breaks off halfway yields nothing, not the releases read so far.
    if (xml.hasError() || !rootSeen)
        return std::nullopt;
    return releases;
}

QVersionNumber plainVersion(const QString &text)
{
    if (text.size() > maxVersionLength)
        return {};
    qsizetype suffixAt = 0;
    const QVersionNumber version = QVersionNumber::fromString(text, &suffixAt);
    // For "3.14.0-rc1" parsing stops at index 6 of 10 characters, so the text is rejected.
    if (version.isNull() || suffixAt != text.size() || text.startsWith(QLatin1Char('.')))
        return {};
    return version;
}

std::optional<Release> newestStable(const QList<Release> &releases)
{
    std::optional<Release> newest;
    QVersionNumber newestVersion;
    for (const Release &release : releases) {
        if (release.type != QLatin1String("stable"))
            continue;
        const QVersionNumber version = plainVersion(release.version);
        if (version.isNull())
            continue;
        // Compared number by number, so 3.10.0 beats 3.9.0. On a tie the earlier release in the
        // feed stays.
        if (!newest || version > newestVersion) {
            newest = release;
            newestVersion = version;
        }
    }
    return newest;
}

QUrl webLink(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return {};
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ? url : QUrl();
}

std::optional<Release> newerThan(const QList<Release> &releases, const QString &installed)
{
    std::optional<Release> newest = newestStable(releases);
    if (!newest)
        return std::nullopt;
    // Trailing zeros say nothing: "3.13" is "3.13.0".
    const QVersionNumber current = QVersionNumber::fromString(installed).normalized();
    // A feed version 3.13.0 and an installed 3.13 both become 3.13, so there is no update; 3.13.1
    // is greater and passes.
    if (plainVersion(newest->version).normalized() <= current)
        return std::nullopt;
    // An unusable link is emptied, but the update is still reported.
    newest->url = webLink(newest->url);
    return newest;
}
}
