/*
 * Connects the pane to the music model and its queue: their signals become contentChanged and
 * playerChanged, and the getters then format the current state into texts and rows. Queue reads
 * start in refresh, which notes the title and player it read for so that snapshotChanged can tell
 * whether a later snapshot needs a new read. While hidden the pane starts no reads; setShown makes
 * up for that when it appears.
 */
#include "QueuePane.h"

#include "Format.h"

#include <QCoreApplication>
#include <QVariantMap>
#include <cmath>

QueuePane::QueuePane(QObject *parent) : QObject(parent) {}

void QueuePane::setMusic(MusicManager *music)
{
    if (m_music == music)
        return;
    // The handles belong to two senders, the model and its queue. Without cutting them, a replaced
    // model that lives on would still trigger signals here.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_music = music;
    if (music) {
        m_connections << connect(music, &MusicManager::snapshotChanged, this, &QueuePane::snapshotChanged)
                      << connect(music, &MusicManager::sourceAppChanged, this, &QueuePane::playerChanged)
                      << connect(music->queue(), &QueueManager::stateChanged, this, &QueuePane::contentChanged)
                      << connect(music->queue(), &QueueManager::canRaiseChanged, this, &QueuePane::playerChanged);
    }
    Q_EMIT musicChanged();
    Q_EMIT contentChanged();
    Q_EMIT playerChanged();
    // A hidden pane can skip this, since setShown reads the queue on appearing.
    if (m_shown)
        refresh();
}

void QueuePane::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    Q_EMIT shownChanged();
    if (shown)
        refresh();
}

void QueuePane::refresh()
{
    if (!m_music)
        return;
    const MediaSnapshot &snapshot = m_music->snapshot();
    // Noted before the queue is asked, so a snapshot signal raised meanwhile for the same title
    // and player does not start another read.
    m_seenTitle = snapshot.title;
    m_seenBundle = snapshot.bundleID;
    m_music->queue()->refresh(snapshot.bundleID);
}

void QueuePane::snapshotChanged()
{
    // Sent ahead of the early return, so the texts about the player are updated while the pane is
    // hidden too.
    Q_EMIT playerChanged();
    if (!m_shown || !m_music)
        return;
    const MediaSnapshot &snapshot = m_music->snapshot();
    // A snapshot that differs only in other fields, such as the artist or the duration, starts no
    // read.
    if (snapshot.title != m_seenTitle || snapshot.bundleID != m_seenBundle)
        refresh();
}

QString QueuePane::header() const
{
    return headerText(m_music ? m_music->queue()->playlist() : QString());
}

QVariantList QueuePane::rows() const
{
    QVariantList rows;
    if (!m_music)
        return rows;
    // An unknown duration is passed on as 0, which durationText turns into an empty string.
    for (const QueueItem &item : m_music->queue()->state().items)
        rows.append(QVariantMap{{QStringLiteral("position"), item.position},
                                {QStringLiteral("title"), titleText(item.title)},
                                {QStringLiteral("artist"), item.artist},
                                {QStringLiteral("duration"), durationText(item.duration.value_or(0))}});
    return rows;
}

QString QueuePane::privateTitle() const
{
    return privateText(m_music ? m_music->sourceAppName() : QString());
}

QString QueuePane::openTitle() const
{
    const QString name = m_music ? m_music->sourceAppName() : QString();
    return QCoreApplication::translate("QueuePane", "Open %1").arg(name);
}

bool QueuePane::canOpenPlayer() const
{
    return m_music && !m_music->sourceAppName().isEmpty() && m_music->queue()->canRaise();
}

void QueuePane::play(int position)
{
    if (m_music)
        m_music->queue()->play(position);
}

void QueuePane::openPlayer()
{
    // Tested again at the call, as the permission may have gone since the view last read it; it is
    // also false without a model, which guards the pointer below.
    if (canOpenPlayer())
        m_music->queue()->raise();
}

QString QueuePane::headerText(const QString &playlist)
{
    if (playlist.isEmpty())
        return QCoreApplication::translate("QueuePane", "Up next");
    return QCoreApplication::translate("QueuePane", "Playing from %1").arg(playlist);
}

QString QueuePane::privateText(const QString &sourceAppName)
{
    const QString name = sourceAppName.isEmpty() ? QCoreApplication::translate("QueuePane", "This app") : sourceAppName;
    return QCoreApplication::translate("QueuePane", "%1 keeps its queue private").arg(name);
}

QString QueuePane::titleText(const QString &title)
{
    return title.isEmpty() ? QStringLiteral("\u2014") : title;
}

QString QueuePane::durationText(double seconds)
{
    // NaN would pass a plain test for 0 or less, so finiteness is tested as well.
    if (!std::isfinite(seconds) || seconds <= 0)
        return {};
    return Format::asPlaybackTime(seconds);
}

void QueuePane::takeFeatures(FeatureRegistry &features)
{
    setMusic(features.get<MusicManager>());
}
