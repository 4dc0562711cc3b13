/*
 * Chooses the URL that joins a meeting from an event's fields, a pasted text or a stored link.
 * Free text goes through LinkDetector::urls(), and every URL returned as a join link has passed
 * isWebLink(), either directly or within matchesHost().
 */
#include "MeetingLinks.h"

#include "LinkDetector.h"

namespace {
bool isWebScheme(const QUrl &url)
{
    const QString scheme = url.scheme();
    return scheme.compare(u"https", Qt::CaseInsensitive) == 0 || scheme.compare(u"http", Qt::CaseInsensitive) == 0;
}
}

const QStringList &MeetingLinks::meetingHosts()
{
    static const QStringList hosts{
        QStringLiteral("zoom.us"),        QStringLiteral("meet.google.com"), QStringLiteral("teams.microsoft.com"),
        QStringLiteral("teams.live.com"), QStringLiteral("webex.com"),       QStringLiteral("whereby.com"),
    };
    return hosts;
}

bool MeetingLinks::isWebLink(const QUrl &url)
{
    return url.isValid() && isWebScheme(url) && !url.host().isEmpty();
}

bool MeetingLinks::matchesHost(const QUrl &url)
{
    if (!isWebLink(url))
        return false;
    const QString host = url.host().toLower();
    for (const QString &entry : meetingHosts()) {
        // The character before the suffix must be a dot: "us02web.zoom.us" matches, "notzoom.us"
        // does not. A host that ends with the entry but differs from it is longer, so the index is
        // never negative.
        if (host == entry || (host.endsWith(entry) && host.at(host.size() - entry.size() - 1) == u'.'))
            return true;
    }
    return false;
}

std::optional<QUrl> MeetingLinks::joinUrl(const std::optional<QString> &location, const std::optional<QString> &notes,
                                          const std::optional<QString> &urlField)
{
    QStringList parts;
    for (const auto *part : {&location, &notes, &urlField}) {
        if (*part)
            parts.append(**part);
    }
    // The line break between the fields ends a link, so one at the end of the location does not
    // run into the notes.
    for (const QUrl &url : LinkDetector::urls(parts.join(u'\n'))) {
        if (matchesHost(url))
            return url;
    }
    if (urlField) {
        // Parsed whole, not searched, so a bare domain without a scheme gives nothing here.
        const QUrl field(urlField->trimmed(), QUrl::TolerantMode);
        if (isWebLink(field))
            return field;
    }
    return std::nullopt;
}

std::optional<QUrl> MeetingLinks::detectMeetingLink(const QString &text)
{
    const QList<QUrl> urls = LinkDetector::urls(text);
    for (const QUrl &url : urls) {
        if (matchesHost(url))
            return url;
    }
    // Runs only after the whole list had no meeting host, so a meeting link wins even when another
    // web link stands before it.
    for (const QUrl &url : urls) {
        if (isWebLink(url))
            return url;
    }
    return std::nullopt;
}

std::optional<QUrl> MeetingLinks::manualJoinUrl(const std::optional<QString> &link)
{
    if (!link)
        return std::nullopt;
    // Strict parsing refuses malformed text, such as a link with a space in it, instead of
    // repairing it.
    const QUrl url(*link, QUrl::StrictMode);
    if (!isWebLink(url))
        return std::nullopt;
    return url;
}
