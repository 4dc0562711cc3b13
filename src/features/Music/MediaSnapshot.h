#pragma once

#include <QDateTime>
#include <QImage>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <optional>

// The now-playing record back ends deliver and the model publishes. It defines no equality:
// every snapshot a back end delivers is applied.
struct MediaSnapshot {
    Q_GADGET
    Q_PROPERTY(QString title READ titleText)
    Q_PROPERTY(QString artist READ artistText)
    Q_PROPERTY(QString album READ albumText)
    Q_PROPERTY(bool isPlaying MEMBER isPlaying)
    Q_PROPERTY(double playbackRate MEMBER playbackRate)
    Q_PROPERTY(QString bundleID READ bundleText)
    Q_PROPERTY(bool hasSession MEMBER hasSession)
public:
    std::optional<QString> title;
    std::optional<QString> artist;
    std::optional<QString> album;
    bool isPlaying = false;
    std::optional<double> elapsed; // seconds, valid at `timestamp`
    std::optional<double> duration; // seconds
    double playbackRate = 0; // 1 = normal; 0 when not playing or not reported
    QDateTime timestamp; // UTC
    std::optional<QString> bundleID; // the player's desktop-entry id
    QImage artwork; // null when absent
    std::optional<QString> artworkID;
    // An address whose picture the back end still has to fetch (ArtworkDelivery takes it off);
    // empty in every snapshot a back end delivers.
    QString artworkUrl;
    bool hasSession = false;

    // The shared empty record; its timestamp is the moment of its first use.
    static const MediaSnapshot &empty();

    // Title and artist joined by U+0001: "the same track" for dismissal, staleness and artwork.
    QString trackKey() const;

    QString titleText() const { return title.value_or(QString()); }
    QString artistText() const { return artist.value_or(QString()); }
    QString albumText() const { return album.value_or(QString()); }
    QString bundleText() const { return bundleID.value_or(QString()); }
};
Q_DECLARE_METATYPE(MediaSnapshot)
