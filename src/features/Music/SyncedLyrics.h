#pragma once

#include "LrcParser.h"
#include "MusicManager.h"
#include "TakesFeatures.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The lyrics pane's rows and, for time-synced lyrics, the line being sung. The view calls
// sync() when it comes on screen and on each tick of its timeline; the highlight moves only
// when sync() says it changed, so the list redraws only then.
class SyncedLyrics : public QObject, public TakesFeatures<SyncedLyrics> {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(MusicManager *music READ music NOTIFY musicChanged)
    // synced: [{line, text}] with "♪" for an empty line; plain: [{line, text}] with " ".
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    // The highlighted line's index, -1 for none.
    Q_PROPERTY(int active READ active NOTIFY activeChanged)

public:
    explicit SyncedLyrics(QObject *parent = nullptr);

    MusicManager *music() const { return m_music; }
    void takeFeatures(FeatureRegistry &features);
    void setMusic(MusicManager *music);
    QVariantList rows() const { return m_rows; }
    int active() const { return m_active; }

    // Recomputes the highlighted line from the model's position; true when it moved.
    Q_INVOKABLE bool sync();
    // Asks the player for the line's time (never below 0).
    Q_INVOKABLE void seekTo(int line);

    // The last line of the leading run that has started at `position` (plus a 1 ms lead; an
    // unknown position counts as 0); -1 before the first line or without lines.
    static int activeIndex(const QList<LyricLine> &lines, std::optional<double> position);
    static constexpr double kLeadSeconds = 0.001;

Q_SIGNALS:
    void musicChanged();
    void rowsChanged();
    void activeChanged();

private:
    void reload();

    QPointer<MusicManager> m_music;
    QMetaObject::Connection m_lyricsConnection;
    QList<LyricLine> m_lines;
    QVariantList m_rows;
    int m_active = -1;
};
