#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVersionNumber>

#include <optional>

// An AppStream metainfo release list (a <component> with <releases>, or a bare <releases>):
// each <release>'s version, type and first <url>. Decoding only; the fetch is the controller's.
namespace ReleaseFeed {

struct Release {
    QString version;
    // "stable" when the attribute is absent.
    QString type;
    QUrl url;
    bool operator==(const Release &) const = default;
};

// The releases in document order; nullopt for a body that is not well-formed XML or whose root
// is neither <component> nor <releases>.
std::optional<QList<Release>> parse(const QByteArray &body);

// A version the update notice shows is no longer than this.
constexpr qsizetype maxVersionLength = 32;

// A plain dotted number ("3.10.0"); null for anything with a suffix ("3.14.0-rc1", "3.14~b1")
// or longer than maxVersionLength.
QVersionNumber plainVersion(const QString &text);

// The newest stable release with a plain version, if any.
std::optional<Release> newestStable(const QList<Release> &releases);

// The release's link when it is http or https, else empty.
QUrl webLink(const QUrl &url);

// What a check concludes from a feed against the installed version: the update when the newest
// stable release is newer, nullopt when it is not (or there is none).
std::optional<Release> newerThan(const QList<Release> &releases, const QString &installed);
}
