/*
 * Reduces the quick notes to the one title and snippet a tile shows. setNotes follows a store and
 * connects its notesChanged to refresh, which picks a note and cuts its text with the static
 * helpers. The cached values are compared first, so an edit that leaves the shown text alone emits
 * no changed().
 */
#include "NotesTileSource.h"

#include "panel/TileSource.h"
#include "panel/TileText.h"

#include <algorithm>

namespace {
QStringList noteLines(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = TileText::trimSpaces(line);
    return lines;
}
}

QString NotesTileSource::noteTitle(const QString &text)
{
    for (const QString &line : noteLines(text)) {
        if (!line.isEmpty())
            return line;
    }
    return tr("Note");
}

QString NotesTileSource::noteSnippet(const QString &text)
{
    const QStringList lines = noteLines(text);
    const auto title = std::find_if(lines.begin(), lines.end(), [](const QString &l) { return !l.isEmpty(); });
    if (title == lines.end())
        return QString();
    // For "\nMilk\n eggs \nbread" the title is "Milk" and the snippet "eggs bread". A blank line
    // between the two would leave a double space, since only the ends of the joined text are
    // trimmed.
    return TileText::trimSpaces(QStringList(title + 1, lines.end()).join(QLatin1Char(' ')));
}

int NotesTileSource::shownNote(const QStringList &texts)
{
    for (int i = 0; i < texts.size(); ++i) {
        if (!texts.at(i).trimmed().isEmpty())
            return i;
    }
    return -1;
}

void NotesTileSource::takeFeatures(FeatureRegistry &features)
{
    setNotes(features.get<QuickNotesStore>());
}

void NotesTileSource::setNotes(QuickNotesStore *notes)
{
    if (TileSource::follow(this, m_notes, notes, [this](QuickNotesStore *n) {
            connect(n, &QuickNotesStore::notesChanged, this, &NotesTileSource::refresh);
        })) {
        refresh();
        emit notesChanged();
    }
}

void NotesTileSource::refresh()
{
    QStringList texts;
    // Without a store the list stays empty, shownNote gives -1 and the tile's texts are cleared.
    if (m_notes) {
        for (const QuickNotesStore::Note &note : m_notes->notes())
            texts.append(note.text);
    }
    const int index = shownNote(texts);
    const bool has = index >= 0;
    const QString title = has ? noteTitle(texts.at(index)) : QString();
    const QString snippet = has ? noteSnippet(texts.at(index)) : QString();
    if (has != m_hasNote || title != m_title || snippet != m_snippet) {
        m_hasNote = has;
        m_title = title;
        m_snippet = snippet;
        emit changed();
    }
}
