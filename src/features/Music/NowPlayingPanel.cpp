/*
 * Works out the visible pane and its texts from the now-playing model and the panel's view model.
 * A pill writes its choice to the module memory, whose change signal leads back to update, and
 * that announces the pane only when it differs. Texts are not stored: they are read from the
 * current snapshot on each call, and the model's signals just tell the view to ask again.
 */
#include "NowPlayingPanel.h"

#include <QCoreApplication>

NowPlayingPanel::NowPlayingPanel(QObject *parent) : QObject(parent) {}

void NowPlayingPanel::setVm(NotchViewModel *vm)
{
    if (m_vm == vm)
        return;
    // The old view model must stop driving update before the new one is stored.
    disconnect(m_vmMemory);
    m_vm = vm;
    if (vm)
        m_vmMemory = connect(vm, &NotchViewModel::moduleMemoryChanged, this, &NowPlayingPanel::update);
    Q_EMIT modelsChanged();
    update();
}

void NowPlayingPanel::setMusic(MusicManager *music)
{
    if (m_music == music)
        return;
    for (const auto &c : std::as_const(m_musicConnections))
        disconnect(c);
    m_musicConnections.clear();
    m_music = music;
    if (music) {
        // Only the session flag can change the pane; snapshots and the source app affect just the
        // texts.
        m_musicConnections << connect(music, &MusicManager::hasActiveSessionChanged, this, &NowPlayingPanel::update)
                           << connect(music, &MusicManager::snapshotChanged, this, &NowPlayingPanel::textsChanged)
                           << connect(music, &MusicManager::sourceAppChanged, this, &NowPlayingPanel::textsChanged);
    }
    Q_EMIT modelsChanged();
    Q_EMIT textsChanged();
    update();
}

void NowPlayingPanel::update()
{
    const Pane pane = choose(m_music && m_music->hasActiveSession(), chosen() == Queue, chosen() == Lyrics);
    if (pane == m_pane)
        return;
    m_pane = pane;
    Q_EMIT paneChanged();
}

NowPlayingPanel::Pane NowPlayingPanel::choose(bool hasActiveSession, bool queueFlag, bool lyricsFlag)
{
    if (!hasActiveSession)
        return Idle;
    if (queueFlag)
        return Queue;
    return lyricsFlag ? Lyrics : Player;
}

NowPlayingPanel::Pane NowPlayingPanel::chosen() const
{
    if (!m_vm)
        return Player;
    // Empty memory fails the conversion, and a number other than Lyrics or Queue is refused, so
    // both give Player.
    bool ok = false;
    const int pane = m_vm->moduleMemory().toInt(&ok);
    return ok && (pane == Lyrics || pane == Queue) ? Pane(pane) : Player;
}

void NowPlayingPanel::keep(NotchViewModel &vm, Pane pane)
{
    const bool extra = pane == Lyrics || pane == Queue;
    // Height goes before memory, so the room is already asked for when the memory change makes
    // update announce the pane. Player is stored as an empty value.
    vm.setModuleExtraHeight(extra ? extraHeight : 0);
    vm.setModuleMemory(extra ? QVariant(int(pane)) : QVariant());
}

void NowPlayingPanel::setQueue(bool on)
{
    if (!m_vm)
        return;
    // Turning the queue off while lyrics are chosen changes nothing, because only the pane's own
    // choice is cleared.
    if (on)
        keep(*m_vm, Queue);
    else if (chosen() == Queue)
        keep(*m_vm, Player);
}

void NowPlayingPanel::setLyrics(bool on)
{
    if (!m_vm)
        return;
    // The memory holds one value, so choosing lyrics replaces a chosen queue.
    if (on)
        keep(*m_vm, Lyrics);
    else if (chosen() == Lyrics)
        keep(*m_vm, Player);
}

QString NowPlayingPanel::title() const
{
    return titleText(m_music ? m_music->snapshot() : MediaSnapshot::empty());
}

QString NowPlayingPanel::subtitle() const
{
    return subtitleText(m_music ? m_music->snapshot() : MediaSnapshot::empty());
}

QString NowPlayingPanel::badge() const
{
    return badgeText(m_music ? m_music->sourceAppName() : QString());
}

QString NowPlayingPanel::titleText(const MediaSnapshot &snapshot)
{
    if (snapshot.title && !snapshot.title->isEmpty())
        return *snapshot.title;
    return QStringLiteral("\u2014");
}

QString NowPlayingPanel::subtitleText(const MediaSnapshot &snapshot)
{
    if (snapshot.artist && !snapshot.artist->isEmpty())
        return *snapshot.artist;
    if (snapshot.album && !snapshot.album->isEmpty())
        return *snapshot.album;
    return QStringLiteral(" ");
}

QString NowPlayingPanel::badgeText(const QString &sourceAppName)
{
    // The fallback is translated before it is upper-cased, so translators work with the normal
    // spelling.
    const QString name =
        sourceAppName.isEmpty() ? QCoreApplication::translate("NowPlayingPanel", "Now Playing") : sourceAppName;
    return name.toUpper();
}

void NowPlayingPanel::takeFeatures(FeatureRegistry &features)
{
    // A missing model is passed on as null, which setMusic accepts: the pane is then Idle.
    setMusic(features.get<MusicManager>());
}
