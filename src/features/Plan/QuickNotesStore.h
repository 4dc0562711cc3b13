#pragma once

#include "AppFeature.h"
#include "FeatureRegistry.h"
#include "StoreDocument.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QStringList>
#include <QUuid>
#include <optional>

class Clock;
class UrlOpener;

// The quick notes, each filed under a category, kept in notes.json (an array of
// {"id", "text", "category", "updatedAt"}). It owns the file through a StoreDocument: loaded at
// start, written off the main thread 0.4 s after the last change and at flush when a change is
// not on disk yet, never otherwise. Main thread only.
class QuickNotesStore : public QObject, public AppFeature {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int count READ count NOTIFY notesChanged)
    Q_PROPERTY(QStringList categories READ categories NOTIFY notesChanged)

public:
    static constexpr double saveDelay = 0.4;

    struct Note {
        QUuid id;
        QString text;
        QString category;
        QDateTime updatedAt;
        bool operator==(const Note &) const = default;
    };

    // `opener` opens a note's links for the views over the store; without one none opens.
    QuickNotesStore(Scheduler &scheduler, const Clock &clock, QString path, UrlOpener *opener = nullptr,
                    QObject *parent = nullptr);
    ~QuickNotesStore() override;
    static QuickNotesStore *create(QQmlEngine *engine, QJSEngine *)
    {
        return FeatureRegistry::singleton<QuickNotesStore>(engine);
    }
    // notes.json in the support folder.
    static QString standardPath();
    // The file the store owns.
    const QString &file() const { return m_document.path(); }
    UrlOpener *opener() const { return m_opener; }

    // Loads the file (once).
    void start() override;
    // At quit: a change not on disk yet is written now; nothing else is written.
    void flush() override;

    const QList<Note> &notes() const { return m_notes; }
    int count() const { return int(m_notes.size()); }
    // The distinct categories and "General", in code-point order.
    QStringList categories() const;
    bool hasPendingSave() const { return m_document.hasPendingSave(); }
    // A change that is not on disk: waiting for its write, or its write failed.
    bool hasUnsavedChanges() const { return m_document.hasUnsavedChanges(); }

    QUuid add(const QString &text, const QString &category);
    void update(const QUuid &id, const QString &text);
    void setCategory(const QUuid &id, const QString &category);
    void remove(const QUuid &id);
    void deleteCategory(const QString &category);

    static QByteArray encode(const QList<Note> &notes);
    // Nothing when any note lacks a usable "id", "text" or "updatedAt"; a missing category
    // reads as "General".
    static std::optional<QList<Note>> decode(const QByteArray &bytes);

Q_SIGNALS:
    void notesChanged();

private:
    void load();
    void changed();

    const Clock &m_clock;
    UrlOpener *m_opener;
    QList<Note> m_notes;
    StoreDocument m_document;
};
