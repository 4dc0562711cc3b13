#pragma once

#include "KeyedListModel.h"
#include "QuickNotesStore.h"
#include "TakesFeatures.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUuid>
#include <QtQml/qqmlregistration.h>
#include <optional>

class Clock;

// What the notes view shows and does: the composer (draft and category), the category filter
// with its chips, and the one note open in the editor, over the quick-notes store. The view
// makes one per visit (QML: `NotesSegmentState {}`, the store from its engine), so a visit starts
// on "All" with empty fields and no editor. Main thread only.
class NotesSegmentState : public QObject, public TakesFeatures<NotesSegmentState> {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QuickNotesStore *store READ store NOTIFY storeChanged)
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY draftChanged)
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY categoryChanged)
    Q_PROPERTY(QString filter READ filter NOTIFY filterChanged)
    Q_PROPERTY(QString expanded READ expandedText NOTIFY expandedChanged)
    // Derived.
    Q_PROPERTY(QString resolvedCategory READ resolvedCategory NOTIFY composerChanged)
    Q_PROPERTY(QColor composerAccent READ composerAccent NOTIFY composerChanged)
    Q_PROPERTY(QString categoryPlaceholder READ categoryPlaceholder NOTIFY filterChanged)
    Q_PROPERTY(QStringList chips READ chips NOTIFY chipsChanged)
    Q_PROPERTY(bool showsEditor READ showsEditor NOTIFY editorChanged)
    Q_PROPERTY(bool listEmpty READ listEmpty NOTIFY notesChanged)
    // The notes the filter lets through (roles noteId, text, category, accent, edited,
    // pillRestOpacity), keyed by id.
    Q_PROPERTY(KeyedListModel *notes READ notes CONSTANT)
    Q_PROPERTY(QString editorText READ editorText NOTIFY editorChanged)
    Q_PROPERTY(QString editorCategory READ editorCategory NOTIFY editorChanged)
    Q_PROPERTY(QColor editorAccent READ editorAccent NOTIFY editorChanged)
    Q_PROPERTY(QString editorEdited READ editorEdited NOTIFY editorChanged)
    // Why the last link tapped did not open, naming it; empty when nothing failed.
    Q_PROPERTY(QString openProblem READ openProblem NOTIFY openProblemChanged)

public:
    static const QString all;
    static const QString general;

    // QML's: the default time source (FrameTicker's).
    explicit NotesSegmentState(QObject *parent = nullptr);
    NotesSegmentState(QuickNotesStore *store, const Clock &clock, QObject *parent = nullptr);
    ~NotesSegmentState() override;

    QuickNotesStore *store() const { return m_store; }
    void takeFeatures(FeatureRegistry &features);
    void setStore(QuickNotesStore *store);
    QString draft() const { return m_draft; }
    void setDraft(const QString &draft);
    QString category() const { return m_category; }
    void setCategory(const QString &category);
    QString filter() const { return m_filter; }
    const std::optional<QUuid> &expanded() const { return m_expanded; }
    QString expandedText() const;

    // The category field trimmed, else "General" under "All", else the chosen chip.
    QString resolvedCategory() const;
    QColor composerAccent() const;
    QString categoryPlaceholder() const;
    // "All" and the store's categories, or nothing while "General" is the only one.
    QStringList chips() const;
    // The notes the filter lets through, in the store's order.
    QList<QuickNotesStore::Note> filtered() const;
    bool listEmpty() const { return filtered().isEmpty(); }
    KeyedListModel *notes() const { return m_notes; }
    // A chip other than "All" and "General" offers to delete its category.
    Q_INVOKABLE bool canDeleteChip(const QString &label) const;
    Q_INVOKABLE QString deleteChipTitle(const QString &label) const;

    // The open note, as stored now.
    std::optional<QuickNotesStore::Note> openNote() const;
    bool showsEditor() const { return openNote().has_value(); }
    QString editorText() const;
    QString editorCategory() const;
    QColor editorAccent() const;
    QString editorEdited() const;
    // "now" within a minute, else the short relative phrase.
    QString editedText(const QDateTime &updatedAt) const;

    Q_INVOKABLE void commit();
    Q_INVOKABLE void selectFilter(const QString &label);
    Q_INVOKABLE void deleteCategory(const QString &label);
    Q_INVOKABLE void open(const QString &id);
    Q_INVOKABLE void collapse();
    // The editor's text changed: stored when it differs from the stored text (typing a
    // character and deleting it again stores both changes).
    Q_INVOKABLE void editText(const QString &text);
    Q_INVOKABLE void setEditorCategory(const QString &category);
    Q_INVOKABLE void deleteOpenNote();
    Q_INVOKABLE void deleteNote(const QString &id);
    Q_INVOKABLE void setNoteCategory(const QString &id, const QString &category);
    // A note's link opens in the browser (through the store's opener) when it is http or https;
    // nothing else opens. True when it was handed on: the tap was the link's. A failure becomes
    // `openProblem`, cleared by the next link.
    Q_INVOKABLE bool openLink(const QString &destination);
    QString openProblem() const { return m_openProblem; }
    static bool isOpenableLink(const QString &destination);

Q_SIGNALS:
    void storeChanged();
    void draftChanged();
    void categoryChanged();
    void filterChanged();
    void expandedChanged();
    void composerChanged();
    void chipsChanged();
    void editorChanged();
    void notesChanged();
    void openProblemChanged();

private:
    void setFilter(const QString &filter);
    void storeNotesChanged();
    void rebuildNotes();

    QPointer<QuickNotesStore> m_store;
    const Clock &m_clock;
    QString m_draft;
    QString m_category;
    QString m_filter;
    std::optional<QUuid> m_expanded;
    QString m_openProblem;
    KeyedList<QuickNotesStore::Note> *m_notes;
};
