#pragma once

#include "QuickNotesStore.h"
#include "TakesFeatures.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The dashboard's notes tile (notes/NotesTile.qml): the newest note that is not blank.
class NotesTileSource : public QObject, public TakesFeatures<NotesTileSource> {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QuickNotesStore *notes READ notes NOTIFY notesChanged)
    Q_PROPERTY(bool hasNote READ hasNote NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // Empty: no snippet line.
    Q_PROPERTY(QString snippet READ snippet NOTIFY changed)
public:
    explicit NotesTileSource(QObject *parent = nullptr) : QObject(parent) {}
    QuickNotesStore *notes() const { return m_notes; }
    void takeFeatures(FeatureRegistry &features);
    void setNotes(QuickNotesStore *notes);
    bool hasNote() const { return m_hasNote; }
    QString title() const { return m_title; }
    QString snippet() const { return m_snippet; }

    // A note's lines: cut at every line feed, each trimmed of spaces and tabs. The title is the
    // first line that is not empty ("Note" without one), the snippet the lines after it.
    static QString noteTitle(const QString &text);
    static QString noteSnippet(const QString &text);
    // The note shown: the first whose text is not blank; -1 when none is.
    static int shownNote(const QStringList &texts);
Q_SIGNALS:
    void notesChanged();
    void changed();

private:
    void refresh();
    QPointer<QuickNotesStore> m_notes;
    bool m_hasNote = false;
    QString m_title;
    QString m_snippet;
};
