#pragma once

#include <QStringList>
#include <QUrl>
#include <optional>

// Which link joins a meeting. Only http and https links count: a link to another scheme
// (a desktop client's own, a look-alike) never wins and is never opened. Pure and thread-safe.
namespace MeetingLinks {
// Zoom, Google Meet, Teams (work and personal), Webex, Whereby; lower case.
const QStringList &meetingHosts();

// An http(s) URL whose host is a meeting host or a subdomain of one.
bool matchesHost(const QUrl &url);
// An http(s) URL with a host.
bool isWebLink(const QUrl &url);

// The link of a calendar event: the first meeting-host link in its location, notes and URL
// field (joined in that order), else its URL field when that is a web link.
std::optional<QUrl> joinUrl(const std::optional<QString> &location, const std::optional<QString> &notes,
                            const std::optional<QString> &urlField);
// The link a pasted text stands for: the first meeting-host link, else the first web link.
std::optional<QUrl> detectMeetingLink(const QString &text);
// What a stored manual link joins: itself, when it is a web link with a host.
std::optional<QUrl> manualJoinUrl(const std::optional<QString> &link);
}
