#pragma once

#include "MusicManager.h"
#include "TakesFeatures.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The queue pane's decisions: it reads the playing player's queue when it comes on screen and
// again whenever the track's title or the player changes (no timer: the same track playing
// with the pane open is not read again), and gives the texts of the header, the rows and the
// private-queue state. The view sets `shown` while it is on screen.
class QueuePane : public QObject, public TakesFeatures<QueuePane> {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(MusicManager *music READ music NOTIFY musicChanged)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(QString header READ header NOTIFY contentChanged)
    // [{position, title ("—" when empty), artist, duration ("" when unknown or 0)}]
    Q_PROPERTY(QVariantList rows READ rows NOTIFY contentChanged)
    Q_PROPERTY(QString privateTitle READ privateTitle NOTIFY playerChanged)
    Q_PROPERTY(QString openTitle READ openTitle NOTIFY playerChanged)
    Q_PROPERTY(bool canOpenPlayer READ canOpenPlayer NOTIFY playerChanged)

public:
    explicit QueuePane(QObject *parent = nullptr);

    MusicManager *music() const { return m_music; }
    void takeFeatures(FeatureRegistry &features);
    void setMusic(MusicManager *music);
    bool shown() const { return m_shown; }
    void setShown(bool shown);

    QString header() const;
    QVariantList rows() const;
    QString privateTitle() const;
    QString openTitle() const;
    bool canOpenPlayer() const;

    Q_INVOKABLE void play(int position);
    // Brings the playing player's window forward; offered only where the player says it can
    // (starting its application again would open a second, empty one).
    Q_INVOKABLE void openPlayer();

    // "Playing from <name>", "Up next" without one.
    static QString headerText(const QString &playlist);
    // "<name> keeps its queue private", "This app" without a name.
    static QString privateText(const QString &sourceAppName);
    static QString titleText(const QString &title);
    // Nothing for an unknown duration or one of 0 or less.
    static QString durationText(double seconds);

Q_SIGNALS:
    void musicChanged();
    void shownChanged();
    void contentChanged();
    void playerChanged();

private:
    void snapshotChanged();
    void refresh();

    QPointer<MusicManager> m_music;
    QList<QMetaObject::Connection> m_connections;
    bool m_shown = false;
    std::optional<QString> m_seenTitle;
    std::optional<QString> m_seenBundle;
};
