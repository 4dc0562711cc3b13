#pragma once

#include "DueChoice.h"
#include "KeyedListModel.h"
#include "RemindersStore.h"
#include "ReminderDropDelegate.h"
#include "Scheduler.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimeZone>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

class Clock;

// What the tasks view shows and does: its view state (the draft, the chosen list and due
// date, the details card, the new-list bar, the delete confirmation, the add-failure flash,
// the trash toggle, the dragged row) and every decision drawn from it and the reminders store.
// The view makes one per visit (QML: `TasksSegmentState { store: RemindersStore }`); every
// change goes to the store, whose published values the view redraws from. Main thread only.
class TasksSegmentState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(RemindersStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY draftChanged)
    Q_PROPERTY(QString addList READ addListText NOTIFY addListChanged)
    Q_PROPERTY(int addDue READ addDue NOTIFY addDueChanged)
    Q_PROPERTY(bool showTrash READ showTrash NOTIFY showTrashChanged)
    Q_PROPERTY(QString draggingTaskID READ draggingTaskIdText NOTIFY draggingTaskIDChanged)
    Q_PROPERTY(bool creatingList READ creatingList NOTIFY creatingListChanged)
    Q_PROPERTY(QString newListName READ newListName WRITE setNewListName NOTIFY newListNameChanged)
    Q_PROPERTY(bool pickingDetails READ pickingDetails NOTIFY pickingDetailsChanged)
    Q_PROPERTY(bool addFailed READ addFailed NOTIFY addFailedChanged)
    Q_PROPERTY(bool pickingCustomDue READ pickingCustomDue NOTIFY pickingCustomDueChanged)
    Q_PROPERTY(QDateTime customDueDraft READ customDueDraft WRITE setCustomDueDraft NOTIFY customDueDraftChanged)
    // The first day the custom due picker offers: today by the state's clock, read as it opens
    // (a view never reads the wall clock itself).
    Q_PROPERTY(QDateTime customDueEarliest READ customDueEarliest NOTIFY pickingCustomDueChanged)
    Q_PROPERTY(QString deletingList READ deletingListText NOTIFY deletingListChanged)
    Q_PROPERTY(bool listFieldFocused READ listFieldFocused WRITE setListFieldFocused NOTIFY listFieldFocusedChanged)
    // Derived.
    Q_PROPERTY(QString detailsSummary READ detailsSummary NOTIFY summaryChanged)
    Q_PROPERTY(QColor detailsDotColor READ detailsDotColor NOTIFY summaryChanged)
    Q_PROPERTY(QString customDueLabel READ customDueLabel NOTIFY summaryChanged)
    Q_PROPERTY(int card READ cardInt NOTIFY cardChanged)
    Q_PROPERTY(int content READ contentInt NOTIFY contentChanged)
    Q_PROPERTY(bool barEnabled READ barEnabled NOTIFY contentChanged)
    Q_PROPERTY(bool createEnabled READ createEnabled NOTIFY newListNameChanged)
    Q_PROPERTY(QVariantList listChips READ listChips NOTIFY listChipsChanged)
    Q_PROPERTY(QVariantList dueChips READ dueChips NOTIFY dueChipsChanged)
    Q_PROPERTY(QString deleteConfirmText READ deleteConfirmText NOTIFY deletingListChanged)
    Q_PROPERTY(bool showsClearCompleted READ showsClearCompleted NOTIFY contentChanged)
    Q_PROPERTY(bool showsTrashSection READ showsTrashSection NOTIFY contentChanged)
    Q_PROPERTY(int trashCount READ trashCount NOTIFY contentChanged)
    // The list: a Header entry per group, then its Row entries (roles kind (an EntryKind),
    // taskId, title, listName, color, count, completed, dueText, overdue, copied, expanded); rows
    // keyed by reminder id. After the groups one End entry, where the list shows "Clear completed" and
    // the trash (an entry rather than the list view's footer, which Qt 6.4 cannot build in a
    // file whose components are bound).
    Q_PROPERTY(KeyedListModel *tasks READ tasks CONSTANT)
    // The trash's records (roles recordId, title), newest first.
    Q_PROPERTY(KeyedListModel *trashItems READ trashItems CONSTANT)
    // The item the view drags: only a drag from it is this list's own.
    Q_PROPERTY(QObject *dragSource READ dragSource WRITE setDragSource NOTIFY dragSourceChanged)

public:
    static constexpr double addFailureFlash = 2.2;
    static constexpr double listFieldFocusDelay = 0.05;
    static constexpr double copiedDuration = 1.2;

    enum class Card { Hidden, DeleteConfirm, CustomDue, Rows };
    Q_ENUM(Card)
    enum class Content { AccessNeeded, TaskList, AllClear };
    Q_ENUM(Content)
    enum class EntryKind { Header, Row, End };
    Q_ENUM(EntryKind)

    // QML's: the default time source (FrameTicker's) and the system zone and locale.
    explicit TasksSegmentState(QObject *parent = nullptr);
    TasksSegmentState(RemindersStore *store, Scheduler &scheduler, const Clock &clock, QTimeZone zone,
                      QLocale locale = QLocale(), QObject *parent = nullptr);
    ~TasksSegmentState() override;

    RemindersStore *store() const { return m_store; }
    void setStore(RemindersStore *store);

    QString draft() const { return m_draft; }
    void setDraft(const QString &draft);
    const std::optional<QString> &addList() const { return m_addList; }
    QString addListText() const { return m_addList.value_or(QString()); }
    int addDue() const { return int(m_addDue); }
    DueChoice::Case addDueChoice() const { return m_addDue; }
    bool showTrash() const { return m_showTrash; }
    const std::optional<QString> &draggingTaskID() const { return m_dragging; }
    QString draggingTaskIdText() const { return m_dragging.value_or(QString()); }
    bool creatingList() const { return m_creatingList; }
    QString newListName() const { return m_newListName; }
    void setNewListName(const QString &name);
    bool pickingDetails() const { return m_pickingDetails; }
    bool addFailed() const { return m_addFailed; }
    bool pickingCustomDue() const { return m_pickingCustomDue; }
    const std::optional<QDateTime> &customDue() const { return m_customDue; }
    QDateTime customDueDraft() const { return m_customDueDraft; }
    QDateTime customDueEarliest() const;
    void setCustomDueDraft(const QDateTime &date);
    const std::optional<QString> &deletingList() const { return m_deletingList; }
    QString deletingListText() const { return m_deletingList.value_or(QString()); }
    bool listFieldFocused() const { return m_listFieldFocused; }
    void setListFieldFocused(bool focused);

    // "Inbox" or the list, then " · " and the due choice's text unless it is None.
    QString detailsSummary() const;
    QColor detailsDotColor() const { return listColor(m_addList); }
    QString customDueLabel() const;
    // The dot of a list: none tertiary, else its group's colour, else its accent.
    QColor listColor(const std::optional<QString> &name) const;
    Card card() const;
    int cardInt() const { return int(card()); }
    Content content() const;
    int contentInt() const { return int(content()); }
    bool barEnabled() const;
    bool createEnabled() const;
    // {title, label, inbox, selected, color, toolTip}: "Inbox", then one per list.
    QVariantList listChips() const;
    // {choice, label, selected, toolTip} per due choice.
    QVariantList dueChips() const;
    QString deleteConfirmText() const;
    bool showsClearCompleted() const;
    // Whenever the trash holds records, also in the all-clear state, so the last deleted
    // tasks can always be restored.
    bool showsTrashSection() const;
    int trashCount() const;
    bool isCopied(const QString &id) const { return m_copied.contains(id); }
    bool isExpanded(const QString &id) const { return m_expanded.contains(id); }
    KeyedListModel *tasks() const { return m_tasks; }
    KeyedListModel *trashItems() const { return m_trashItems; }
    QObject *dragSource() const { return m_dragSource; }
    void setDragSource(QObject *source);

    // The add bar and the details card.
    Q_INVOKABLE void commit();
    Q_INVOKABLE void toggleDetails();
    Q_INVOKABLE void selectList(const QString &title, bool inbox);
    Q_INVOKABLE void chooseDue(int choice);
    Q_INVOKABLE void openCustomDue();
    Q_INVOKABLE void setCustomDue();
    Q_INVOKABLE void closeCustomDue();
    // The new-list bar and the delete confirmation.
    Q_INVOKABLE void startNewList();
    Q_INVOKABLE void cancelNewList();
    Q_INVOKABLE void commitNewList();
    Q_INVOKABLE void askDeleteList(const QString &title);
    Q_INVOKABLE void cancelDeleteList();
    Q_INVOKABLE void confirmDeleteList();
    void flashAddFailure();
    // The task list and the trash.
    Q_INVOKABLE void start();
    Q_INVOKABLE void toggleTrash();
    Q_INVOKABLE void toggle(const QString &id);
    Q_INVOKABLE void trash(const QString &id);
    Q_INVOKABLE void moveToTop(const QString &id);
    // Copies the title alone; the row shows it copied for 1.2 s.
    Q_INVOKABLE void copyTitle(const QString &id);
    // Shows the title in full or cuts it to one line again. Kept here, not in the row, as the
    // list makes rows only while they are in view; forgotten once the reminder leaves the list.
    Q_INVOKABLE void toggleExpanded(const QString &id);
    Q_INVOKABLE void deleteAllIn(const QString &listName);
    Q_INVOKABLE void clearCompleted();
    Q_INVOKABLE void restore(const QString &recordId);
    Q_INVOKABLE void deleteForever(const QString &recordId);
    Q_INVOKABLE void emptyTrash();
    // Drag reordering, through ReminderDropDelegate.
    Q_INVOKABLE bool beginDrag(const QString &id);
    // The pointer entered a row with a drag from `source`; only this list's own drag carries
    // the dragged id.
    Q_INVOKABLE void dragEntered(const QString &targetId, QObject *source);
    Q_INVOKABLE void drop();
    Q_INVOKABLE void endDrag();

Q_SIGNALS:
    void storeChanged();
    void draftChanged();
    void addListChanged();
    void addDueChanged();
    void showTrashChanged();
    void draggingTaskIDChanged();
    void creatingListChanged();
    void newListNameChanged();
    void pickingDetailsChanged();
    void addFailedChanged();
    void pickingCustomDueChanged();
    void customDueDraftChanged();
    void deletingListChanged();
    void listFieldFocusedChanged();
    void summaryChanged();
    void cardChanged();
    void contentChanged();
    void listChipsChanged();
    void dueChipsChanged();
    void copiedChanged(const QString &id);
    void dragSourceChanged();
    // The store's reminders, order or groups changed: the view's list is out of date.
    void tasksChanged();

private:
    std::optional<RemindersStore::Reminder> reminder(const QString &id) const;
    std::optional<RemindersStore::Trashed> record(const QString &id) const;
    void setAddList(const std::optional<QString> &list);
    void setAddDue(DueChoice::Case choice);
    void setCustomDueValue(const std::optional<QDateTime> &due);
    void setPickingDetails(bool picking);
    void setPickingCustomDue(bool picking);
    void setCreatingList(bool creating);
    void setDeletingList(const std::optional<QString> &title);
    void setAddFailed(bool failed);
    void storeListsChanged();
    void storeRemindersChanged();
    void rebuildTasks();
    void rebuildTrash();

    QPointer<RemindersStore> m_store;
    Scheduler &m_scheduler;
    const Clock &m_clock;
    QTimeZone m_zone;
    QLocale m_locale;

    QString m_draft;
    std::optional<QString> m_addList;
    DueChoice::Case m_addDue = DueChoice::None;
    bool m_showTrash = false;
    std::optional<QString> m_dragging;
    bool m_creatingList = false;
    QString m_newListName;
    bool m_pickingDetails = false;
    bool m_addFailed = false;
    bool m_pickingCustomDue = false;
    std::optional<QDateTime> m_customDue;
    QDateTime m_customDueDraft;
    std::optional<QString> m_deletingList;
    bool m_listFieldFocused = false;

    // Each failure schedules its own reset; none is cancelled (the first reset ends the flash).
    std::vector<TaskHandle> m_flashResets;
    TaskHandle m_focusWork;
    QHash<QString, int> m_copied; // id → copies still showing
    std::vector<TaskHandle> m_copiedResets;
    QSet<QString> m_expanded;
    QPointer<QObject> m_dragSource;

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
    KeyedList<RemindersStore::Trashed> *m_trashItems;
};
