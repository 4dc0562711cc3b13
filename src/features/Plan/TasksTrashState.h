#pragma once

#include "KeyedListModel.h"
#include "RemindersStore.h"
#include "RowClickGuard.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The trash below the list (or below the all-clear state): whether it shows, opened or not,
// its records and what restores or deletes them. Main thread only.
class TasksTrashState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by TasksSegmentState")
    Q_PROPERTY(bool showTrash READ showTrash NOTIFY showTrashChanged)
    Q_PROPERTY(bool showsTrashSection READ showsTrashSection NOTIFY trashChanged)
    Q_PROPERTY(int trashCount READ trashCount NOTIFY trashChanged)
    // The trash's records (roles recordId, title), newest first.
    Q_PROPERTY(KeyedListModel *trashItems READ trashItems CONSTANT)
    // What the last Restore did instead of writing (RemindersStore::RestoreNote); else empty.
    Q_PROPERTY(QString note READ note NOTIFY noteChanged)

public:
    // The buttons of a record's row, each taking it from the trash.
    enum class RecordButton { Restore, DeleteForever };
    Q_ENUM(RecordButton)

    explicit TasksTrashState(const Clock &clock, QObject *parent = nullptr);
    ~TasksTrashState() override;

    void setStore(RemindersStore *store);

    bool showTrash() const { return m_showTrash; }
    // Whenever the trash holds records, also in the all-clear state, so the last deleted
    // tasks can always be restored; never while the reminders folder is out of reach.
    bool showsTrashSection() const;
    int trashCount() const;
    KeyedListModel *trashItems() const { return m_trashItems; }
    QString note() const;

    Q_INVOKABLE void toggleTrash();
    Q_INVOKABLE void restore(const QString &recordId);
    Q_INVOKABLE void deleteForever(const QString &recordId);
    // A click on a record's Restore or Delete forever: acts, but for the second click of a double
    // click landing on the record that slid into the clicked one's place (RowClickGuard).
    Q_INVOKABLE void click(const QString &recordId, RecordButton button);
    Q_INVOKABLE void emptyTrash();

Q_SIGNALS:
    void showTrashChanged();
    // The records or the folder's access changed.
    void trashChanged();
    void noteChanged();

private:
    std::optional<RemindersStore::Trashed> record(const QString &id) const;
    void rebuildTrash();

    QPointer<RemindersStore> m_store;
    bool m_showTrash = false;
    RowClickGuard m_clicks;
    KeyedList<RemindersStore::Trashed> *m_trashItems;
};
