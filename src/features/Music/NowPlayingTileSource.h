/*
 * Declares the QML-facing object that points at the music model and derives its other properties
 * from it on demand. musicChanged tells of a different model, while changed covers the three
 * derived properties together, so one emission refreshes them all. The text rules are static and
 * work without a model.
 */
#pragma once

#include "MusicManager.h"
#include "TakesFeatures.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What the dashboard's now-playing tile (nowplaying/NowPlayingTile.qml) shows of the music.
class NowPlayingTileSource : public QObject, public TakesFeatures<NowPlayingTileSource> {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(MusicManager *music READ music NOTIFY musicChanged)
    Q_PROPERTY(bool hasSession READ hasSession NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString secondLine READ secondLine NOTIFY changed)
public:
    explicit NowPlayingTileSource(QObject *parent = nullptr) : QObject(parent) {}
    MusicManager *music() const { return m_music; }
    void takeFeatures(FeatureRegistry &features);
    void setMusic(MusicManager *music);
    bool hasSession() const;
    QString title() const;
    QString secondLine() const;

    // The title or "—"; the artist, else the album, else one space.
    static QString titleText(const std::optional<QString> &title);
    static QString secondLineText(const std::optional<QString> &artist, const std::optional<QString> &album);
Q_SIGNALS:
    void musicChanged();
    void changed();

private:
    // Becomes null by itself when the model is destroyed, so the getters test it before use.
    QPointer<MusicManager> m_music;
};
