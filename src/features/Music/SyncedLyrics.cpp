/*
 * Copies the lyrics into rows for the view and finds the line being sung from the live position.
 * reload runs for a new model and on each change of the lyrics; it replaces lines and rows
 * together and drops the highlight, which sync sets again from the stored lines. Only synced
 * lyrics fill m_lines, so with plain ones sync finds no line and seekTo does nothing.
 */
#include "SyncedLyrics.h"

#include <QDateTime>
#include <QVariantMap>
#include <algorithm>
#include <cmath>

SyncedLyrics::SyncedLyrics(QObject *parent) : QObject(parent) {}

void SyncedLyrics::setMusic(MusicManager *music)
{
    if (m_music == music)
        return;
    disconnect(m_lyricsConnection);
    m_music = music;
    if (music)
        m_lyricsConnection = connect(music->lyrics(), &LyricsManager::stateChanged, this, &SyncedLyrics::reload);
    Q_EMIT musicChanged();
    reload();
}

void SyncedLyrics::reload()
{
    QList<LyricLine> lines;
    QVariantList rows;
    if (m_music) {
        const LyricsState &state = m_music->lyrics()->state();
        if (state.kind == LyricsState::Kind::synced) {
            lines = state.lines;
            for (int i = 0; i < lines.size(); ++i) {
                const QString &text = lines[i].text;
                rows.append(QVariantMap{{QStringLiteral("line"), i},
                                        {QStringLiteral("text"), text.isEmpty() ? QStringLiteral("\u266A") : text}});
            }
        } else if (state.kind == LyricsState::Kind::plain) {
            for (int i = 0; i < state.plain.size(); ++i) {
                const QString &text = state.plain[i];
                rows.append(QVariantMap{{QStringLiteral("line"), i},
                                        {QStringLiteral("text"), text.isEmpty() ? QStringLiteral(" ") : text}});
            }
        }
    }
    m_lines = lines;
    m_rows = rows;
    Q_EMIT rowsChanged();
    // A new list is highlighted at the next sync; an index into the old one means nothing.
    if (m_active != -1) {
        m_active = -1;
        Q_EMIT activeChanged();
    }
}

int SyncedLyrics::activeIndex(const QList<LyricLine> &lines, std::optional<double> position)
{
    // With lines at 10, 20 and 30 s and position 19.9995, t is 20.0005, so the line at 20 s counts
    // as started and the result is 1.
    const double t = (position && std::isfinite(*position) ? *position : 0.0) + kLeadSeconds;
    int index = -1;
    for (int i = 0; i < lines.size(); ++i) {
        // The scan ends at the first line still to come, so it relies on times in ascending order.
        if (lines[i].time > t)
            break;
        index = i;
    }
    return index;
}

bool SyncedLyrics::sync()
{
    if (!m_music)
        return false;
    const double position = m_music->displayElapsedNow();
    // A negative position or NaN fails this comparison and is passed as unknown.
    const int index = activeIndex(m_lines, position >= 0 ? std::optional(position) : std::nullopt);
    if (index == m_active)
        return false;
    m_active = index;
    Q_EMIT activeChanged();
    return true;
}

void SyncedLyrics::seekTo(int line)
{
    if (!m_music || line < 0 || line >= m_lines.size())
        return;
    // A line stamped before the start, say at -0.5 s, seeks to 0.
    m_music->seek(std::max(0.0, m_lines[line].time));
}

void SyncedLyrics::takeFeatures(FeatureRegistry &features)
{
    setMusic(features.get<MusicManager>());
}
