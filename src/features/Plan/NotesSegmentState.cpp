/*
 * Holds the state of the notes view between its controls and the notes store: the draft and its
 * category, the chosen filter and the open note. Edits go to the store, whose change signal
 * returns through storeNotesChanged(), which repairs the filter and announces chips, notes and
 * editor. The visible list m_notes is refilled from filtered() on each notesChanged, while the
 * editor's values are looked up afresh by the id in m_expanded.
 */
#include "NotesSegmentState.h"

#include "Clock.h"
#include "Format.h"
#include "UrlOpener.h"
#include "design/FrameTicker.h"
#include "design/PlanLooks.h"

#include <QUrl>
#include <utility>

const QString NotesSegmentState::all = QStringLiteral("All");
const QString NotesSegmentState::general = QStringLiteral("General");

NotesSegmentState::NotesSegmentState(QObject *parent) : NotesSegmentState(nullptr, FrameTicker::defaultClock(), parent)
{}

NotesSegmentState::NotesSegmentState(QuickNotesStore *store, const Clock &clock, QObject *parent)
    : QObject(parent), m_clock(clock), m_filter(all)
{
    // Derived values have no change of their own, so their signals are chained here. The composer
    // follows the filter as well, because a blank category falls back to it.
    connect(this, &NotesSegmentState::categoryChanged, this, &NotesSegmentState::composerChanged);
    connect(this, &NotesSegmentState::filterChanged, this, &NotesSegmentState::composerChanged);
    connect(this, &NotesSegmentState::filterChanged, this, &NotesSegmentState::notesChanged);
    connect(this, &NotesSegmentState::expandedChanged, this, &NotesSegmentState::editorChanged);
    using Note = QuickNotesStore::Note;
    // Rows are identified by the note's id without braces, the form that expandedText() also
    // returns.
    m_notes = new KeyedList<Note>(
        [](const Note &n) { return n.id.toString(QUuid::WithoutBraces); },
        {
            {"noteId", [](const Note &n) { return QVariant(n.id.toString(QUuid::WithoutBraces)); }},
            {"text", [](const Note &n) { return QVariant(n.text); }},
            {"category", [](const Note &n) { return QVariant(n.category); }},
            {"accent", [](const Note &n) { return QVariant(noteAccent(n.category)); }},
            {"edited", [this](const Note &n) { return QVariant(editedText(n.updatedAt)); }},
            // "General" needs no pill until the pointer is over the row.
            {"pillRestOpacity", [](const Note &n) { return QVariant(n.category == general ? 0.0 : 0.3); }},
        },
        this);
    // Connected before setStore(), so the first notesChanged from there already fills the list.
    connect(this, &NotesSegmentState::notesChanged, this, &NotesSegmentState::rebuildNotes);
    setStore(store);
}

NotesSegmentState::~NotesSegmentState() = default;

void NotesSegmentState::setStore(QuickNotesStore *store)
{
    if (store == m_store)
        return;
    // Without this, changes in the previous store would still refresh this view.
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    if (m_store) {
        // Started before the connection is made; the direct storeNotesChanged() call below picks
        // up what is already loaded.
        m_store->start(); // loads once
        connect(m_store, &QuickNotesStore::notesChanged, this, &NotesSegmentState::storeNotesChanged);
    }
    Q_EMIT storeChanged();
    storeNotesChanged();
}

void NotesSegmentState::storeNotesChanged()
{
    // Filter repair: a chip whose category is gone falls back to all notes.
    if (m_filter != all && !(m_store && m_store->categories().contains(m_filter)))
        setFilter(all);
    Q_EMIT chipsChanged();
    Q_EMIT notesChanged();
    Q_EMIT editorChanged();
}

void NotesSegmentState::rebuildNotes()
{
    m_notes->setItems(filtered());
}

void NotesSegmentState::setDraft(const QString &draft)
{
    if (draft == m_draft)
        return;
    m_draft = draft;
    Q_EMIT draftChanged();
}

void NotesSegmentState::setCategory(const QString &category)
{
    if (category == m_category)
        return;
    m_category = category;
    Q_EMIT categoryChanged();
}

void NotesSegmentState::setFilter(const QString &filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    Q_EMIT filterChanged();
}

QString NotesSegmentState::expandedText() const
{
    return m_expanded ? m_expanded->toString(QUuid::WithoutBraces) : QString();
}

QString NotesSegmentState::resolvedCategory() const
{
    // A typed category wins, then the selected chip, then "General". With the field blank and the
    // filter on "Work", a new note goes to "Work".
    const QString typed = m_category.trimmed();
    if (!typed.isEmpty())
        return typed;
    return m_filter == all ? general : m_filter;
}

QColor NotesSegmentState::composerAccent() const
{
    return noteAccent(resolvedCategory());
}

QString NotesSegmentState::categoryPlaceholder() const
{
    // Only this hint is translated; the category actually stored comes from the untranslated
    // constant in resolvedCategory().
    return m_filter == all ? tr("General") : m_filter;
}

QStringList NotesSegmentState::chips() const
{
    if (!m_store)
        return {};
    const QStringList categories = m_store->categories();
    // With a single category, filtering would show the same notes, so no chips appear.
    if (categories.size() < 2)
        return {};
    return QStringList{all} + categories;
}

QList<QuickNotesStore::Note> NotesSegmentState::filtered() const
{
    if (!m_store)
        return {};
    if (m_filter == all)
        return m_store->notes();
    QList<QuickNotesStore::Note> shown;
    for (const auto &note : m_store->notes()) {
        if (note.category == m_filter)
            shown.append(note);
    }
    return shown;
}

bool NotesSegmentState::canDeleteChip(const QString &label) const
{
    return label != all && label != general;
}

QString NotesSegmentState::deleteChipTitle(const QString &label) const
{
    return tr("Delete \u201C%1\u201D and its notes").arg(label);
}

// Searches by id on each call and returns a copy, so callers see the store's current text. A note
// removed elsewhere gives nothing, even while m_expanded still holds its id.
std::optional<QuickNotesStore::Note> NotesSegmentState::openNote() const
{
    if (!m_expanded || !m_store)
        return std::nullopt;
    for (const auto &note : m_store->notes()) {
        if (note.id == *m_expanded)
            return note;
    }
    return std::nullopt;
}

QString NotesSegmentState::editorText() const
{
    const auto note = openNote();
    return note ? note->text : QString();
}

QString NotesSegmentState::editorCategory() const
{
    const auto note = openNote();
    return note ? note->category : QString();
}

QColor NotesSegmentState::editorAccent() const
{
    return noteAccent(editorCategory());
}

QString NotesSegmentState::editorEdited() const
{
    const auto note = openNote();
    return note ? tr("Edited %1").arg(editedText(note->updatedAt)) : QString();
}

QString NotesSegmentState::editedText(const QDateTime &updatedAt) const
{
    return Format::relativeDescription(updatedAt, m_clock.now());
}

void NotesSegmentState::commit()
{
    const QString text = m_draft.trimmed();
    if (text.isEmpty() || !m_store)
        return;
    // Added before the fields are cleared, since resolvedCategory() still needs the typed
    // category. The filter stays, so the next note falls back to the same chip. A blank draft is
    // left as it is.
    m_store->add(text, resolvedCategory());
    setDraft(QString());
    setCategory(QString());
}

void NotesSegmentState::selectFilter(const QString &label)
{
    setFilter(label);
}

void NotesSegmentState::deleteCategory(const QString &label)
{
    if (!m_store || !canDeleteChip(label))
        return;
    m_store->deleteCategory(label);
    // Does nothing if the store's change signal has already moved the filter back to all notes.
    if (m_filter == label)
        setFilter(all);
}

void NotesSegmentState::open(const QString &id)
{
    const QUuid uuid(id);
    // Text that is not a valid id parses to a null one and leaves the open note unchanged. Whether
    // the note exists is not checked here; openNote() finds out.
    if (uuid.isNull())
        return;
    m_expanded = uuid;
    Q_EMIT expandedChanged();
}

void NotesSegmentState::collapse()
{
    if (!m_expanded)
        return;
    m_expanded.reset();
    Q_EMIT expandedChanged();
}

void NotesSegmentState::editText(const QString &text)
{
    const auto note = openNote();
    // Text equal to the stored one causes no update, so an editor reporting back what it was just
    // given changes nothing.
    if (note && text != note->text)
        m_store->update(note->id, text);
}

void NotesSegmentState::setEditorCategory(const QString &category)
{
    if (const auto note = openNote())
        m_store->setCategory(note->id, category);
}

void NotesSegmentState::deleteOpenNote()
{
    // The note is removed before collapse(), which clears the id that openNote() needs to find it.
    if (const auto note = openNote())
        m_store->remove(note->id);
    collapse();
}

void NotesSegmentState::deleteNote(const QString &id)
{
    const QUuid uuid(id);
    if (m_store && !uuid.isNull())
        m_store->remove(uuid);
}

void NotesSegmentState::setNoteCategory(const QString &id, const QString &category)
{
    const QUuid uuid(id);
    if (m_store && !uuid.isNull())
        m_store->setCategory(uuid, category);
}

bool NotesSegmentState::isOpenableLink(const QString &destination)
{
    // Strict parsing makes a malformed address invalid instead of having Qt correct it. openLink()
    // applies this same test before opening.
    return UrlOpener::isWebUrl(QUrl(destination, QUrl::StrictMode));
}

bool NotesSegmentState::openLink(const QString &destination)
{
    UrlOpener *opener = m_store ? m_store->opener() : nullptr;
    if (!opener || !isOpenableLink(destination))
        return false;
    // Clears the message of an earlier attempt, and signals only if there was one.
    if (!std::exchange(m_openProblem, QString()).isEmpty())
        Q_EMIT openProblemChanged();
    const QUrl url(destination, QUrl::StrictMode);
    // The outcome may arrive after this object is gone; the QPointer is then null and the callback
    // returns.
    opener->openWeb(url, [self = QPointer<NotesSegmentState>(this), url](OpenOutcome outcome) {
        if (!self || outcome == OpenOutcome::opened)
            return;
        self->m_openProblem = UrlOpener::failureText(outcome, OpenTarget::link, url.toString());
        Q_EMIT self->openProblemChanged();
    });
    // True means the link was handed to the opener, not that it opened; a failure is reported
    // through openProblemChanged.
    return true;
}

void NotesSegmentState::takeFeatures(FeatureRegistry &features)
{
    setStore(features.get<QuickNotesStore>());
}
