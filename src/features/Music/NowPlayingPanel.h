#pragma once

#include "MusicManager.h"
#include "NotchViewModel.h"
#include "TakesFeatures.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The Now Playing view's own decisions: which of its four panes shows, the texts of its title,
// subtitle and source badge, and the pane switches the pills make. The view hands it the
// panel's view model, the now-playing model comes from the engine; either may be missing. The lyrics or queue
// choice is kept in the view model's module memory, so it outlives the view while the tab
// stays, and either pane makes the panel `extraHeight` taller.
class NowPlayingPanel : public QObject, public TakesFeatures<NowPlayingPanel> {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(NotchViewModel *vm READ vm WRITE setVm NOTIFY modelsChanged)
    Q_PROPERTY(MusicManager *music READ music NOTIFY modelsChanged)
    Q_PROPERTY(Pane pane READ pane NOTIFY paneChanged)
    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY textsChanged)
    Q_PROPERTY(QString badge READ badge NOTIFY textsChanged)

public:
    enum Pane { Idle, Player, Lyrics, Queue };
    Q_ENUM(Pane)

    explicit NowPlayingPanel(QObject *parent = nullptr);

    NotchViewModel *vm() const { return m_vm; }
    void setVm(NotchViewModel *vm);
    MusicManager *music() const { return m_music; }
    void takeFeatures(FeatureRegistry &features);
    void setMusic(MusicManager *music);

    Pane pane() const { return m_pane; }
    QString title() const;
    QString subtitle() const;
    QString badge() const;

    static constexpr double extraHeight = 24;
    // What the pills do to the panel: keep the pane chosen (Player for none) in its module
    // memory and ask for the extra height.
    static void keep(NotchViewModel &vm, Pane pane);

    // Shows or leaves the queue (lyrics) pane; turning one on turns the other off.
    Q_INVOKABLE void setQueue(bool on);
    Q_INVOKABLE void setLyrics(bool on);
    // The transport buttons.
    Q_INVOKABLE void togglePlayPause() { send(MediaCommand::togglePlayPause); }
    Q_INVOKABLE void nextTrack() { send(MediaCommand::nextTrack); }
    Q_INVOKABLE void previousTrack() { send(MediaCommand::previousTrack); }

    // No session: idle, whatever the flags say (they keep their values for the next session).
    // With both flags on the queue wins.
    static Pane choose(bool hasActiveSession, bool queueFlag, bool lyricsFlag);
    // The title, "—" without one; the artist, else the album, else one space (the line keeps
    // its height); the player's name upper-cased, "NOW PLAYING" without one.
    static QString titleText(const MediaSnapshot &snapshot);
    static QString subtitleText(const MediaSnapshot &snapshot);
    static QString badgeText(const QString &sourceAppName);

Q_SIGNALS:
    void modelsChanged();
    void paneChanged();
    void textsChanged();

private:
    void update();
    void send(MediaCommand command)
    {
        if (m_music)
            m_music->send(command);
    }

    QPointer<NotchViewModel> m_vm;
    QPointer<MusicManager> m_music;
    // The pane the pills chose: Player (none), Lyrics or Queue.
    Pane chosen() const;

    QMetaObject::Connection m_vmMemory;
    QList<QMetaObject::Connection> m_musicConnections;
    Pane m_pane = Idle;
};
