#pragma once

#include "KeyedListModel.h"
#include "RemindersStore.h"
#include "RowClickGuard.h"
#include "Scheduler.h"

#include <QColor>
#include <QHash>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

class Clock;

// The content below the bars: whether it is the task list, the access state or the all-clear
// state, the list's entries and what a row does (tick, trash, copy, move, expand, drag). What a
// row must keep while its reminder stays (copied, expanded, dragged) is kept here by reminder
// id, as the list makes rows only while they are in view. Main thread only.
class TasksListState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by TasksSegmentState")
    Q_PROPERTY(int content READ contentInt NOTIFY contentChanged)
    Q_PROPERTY(bool showsClearCompleted READ showsClearCompleted NOTIFY contentChanged)
    // What the last Clear completed or Delete all left in place and why (the trash's count or
    // size bound, a task too large for it, a read-only list); empty when it left none.
    Q_PROPERTY(QString leftNote READ leftNote NOTIFY leftNoteChanged)
    Q_PROPERTY(QString draggingTaskID READ draggingTaskIdText NOTIFY draggingTaskIDChanged)
    // The list: a Header entry per group, then its Row entries (roles kind (an EntryKind),
    // taskId, title, listName, color, count, completed, dueText, overdue, copied, expanded,
    // stayNote: why a task trashed alone stays); rows keyed by reminder id. After the groups one
    // End entry, where the list shows "Clear completed" and the trash (an entry rather than the list view's footer, which Qt 6.4 cannot build in a
    // file whose components are bound).
    Q_PROPERTY(KeyedListModel *tasks READ tasks CONSTANT)
    // The item the view drags: only a drag from it is this list's own.
    Q_PROPERTY(QObject *dragSource READ dragSource WRITE setDragSource NOTIFY dragSourceChanged)

public:
    static constexpr double copiedDuration = 1.2;

    enum class Content { AccessNeeded, TaskList, AllClear };
    Q_ENUM(Content)
    enum class EntryKind { Header, Row, End };
    Q_ENUM(EntryKind)
    // The buttons of a row that take it from its place.
    enum class RowButton { Tick, Trash };
    Q_ENUM(RowButton)

    TasksListState(Scheduler &scheduler, const Clock &clock, QLocale locale, QObject *parent = nullptr);
    ~TasksListState() override;

    void setStore(RemindersStore *store);

    Content content() const;
    int contentInt() const { return int(content()); }
    bool showsClearCompleted() const;
    QString leftNote() const;
    // Why the task `id`, trashed alone, stays in the list; empty for any other.
    QString rowNote(const QString &id) const;
    const std::optional<QString> &draggingTaskID() const { return m_dragging; }
    QString draggingTaskIdText() const { return m_dragging.value_or(QString()); }
    bool isCopied(const QString &id) const { return m_copied.contains(id); }
    bool isExpanded(const QString &id) const { return m_expanded.contains(id); }
    KeyedListModel *tasks() const { return m_tasks; }
    QObject *dragSource() const { return m_dragSource; }
    void setDragSource(QObject *source);

    Q_INVOKABLE void toggle(const QString &id);
    Q_INVOKABLE void trash(const QString &id);
    // A click on a row's tick or trash button: toggles or trashes, but for the second click of a
    // double click landing on the row that slid into the clicked one's place (RowClickGuard).
    Q_INVOKABLE void click(const QString &id, RowButton button);
    Q_INVOKABLE void moveToTop(const QString &id);
    // Copies the title alone; the row shows it copied for 1.2 s.
    Q_INVOKABLE void copyTitle(const QString &id);
    // Shows the title in full or cuts it to one line again; forgotten once the reminder leaves
    // the list.
    Q_INVOKABLE void toggleExpanded(const QString &id);
    Q_INVOKABLE void deleteAllIn(const QString &listName);
    Q_INVOKABLE void clearCompleted();
    // Drag reordering, through ReminderDropDelegate.
    Q_INVOKABLE bool beginDrag(const QString &id);
    // The pointer entered a row with a drag from `source`; only this list's own drag carries
    // the dragged id.
    Q_INVOKABLE void dragEntered(const QString &targetId, QObject *source);
    Q_INVOKABLE void drop();
    Q_INVOKABLE void endDrag();

Q_SIGNALS:
    void contentChanged();
    void leftNoteChanged();
    void draggingTaskIDChanged();
    void copiedChanged(const QString &id);
    void dragSourceChanged();
    // The row of a task just added, for the list to bring into view.
    void revealRequested(int index);
    // The store's reminders, order or groups changed: the view's list is out of date.
    void tasksChanged();

private:
    QString tooLargeWhy() const;
    QString readOnlyWhy(const QStringList &lists) const;
    std::optional<RemindersStore::Reminder> reminder(const QString &id) const;
    void storeRemindersChanged();
    void rebuildTasks();

    QPointer<RemindersStore> m_store;
    Scheduler &m_scheduler;
    const Clock &m_clock;
    QLocale m_locale;

    std::optional<QString> m_dragging;
    QHash<QString, int> m_copied; // id → copies still showing
    std::vector<TaskHandle> m_copiedResets;
    QSet<QString> m_expanded;
    QPointer<QObject> m_dragSource;
    RowClickGuard m_clicks;

    struct Entry {
        QString key;
        bool header = false;
        bool end = false;
        RemindersStore::Reminder reminder; // rows
        QString listName;
        QColor color;
        int count = 0; // headers: incomplete items
    };
    KeyedList<Entry> *m_tasks;
};
