#pragma once

#include "AppFeature.h"
#include "DueChoice.h"
#include "FeatureRegistry.h"
#include "ReminderSource.h"
#include "RemindersTrash.h"
#include "TaskTrash.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QtQml/qqmlregistration.h>
#include <QStringList>
#include <memory>
#include <optional>

class Clock;
class UrlOpener;
class UserDefaults;

// The user's reminders: the source's lists and reminders as one list in a fixed order (at most
// 80 incomplete ones, the soonest, then those completed in the last seven days), the groups
// per list, a local trash of removed reminders and the user's drag order. The source is the
// truth; `reminders` is a filtered copy replaced whole by each refresh. The trash (RemindersTrash)
// keeps each removed item whole, so Restore puts back the same item; it and the order live in
// the user defaults ("taskTrash", "taskManualOrder"). An item leaves the source only once its
// record is on disk. The default list for new tasks stays put once a task landed in it
// ("taskDefaultList": its id; "taskDefaultListTitle": its title as last read). Main thread only.
class RemindersStore : public QObject, public AppFeature {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(Access access READ access NOTIFY accessChanged)
    Q_PROPERTY(QStringList lists READ lists NOTIFY listsChanged)
    Q_PROPERTY(int count READ count NOTIFY remindersChanged)
    Q_PROPERTY(bool hasCompleted READ hasCompleted NOTIFY remindersChanged)
    Q_PROPERTY(int trashCount READ trashCount NOTIFY trashChanged)
    // Why the reminders folder did not open, and where it is; empty when nothing failed.
    Q_PROPERTY(QString openProblem READ openProblem NOTIFY openProblemChanged)

public:
    enum class Access { Unknown, Granted, Denied };
    Q_ENUM(Access)

    struct Reminder {
        QString id;
        QString title;
        std::optional<QDateTime> due;
        bool completed = false;
        QString listName;
        QColor listColor;
        bool operator==(const Reminder &) const = default;
    };

    using Trashed = TrashedTask;

    // Tasks the last removal left where they are: one action moves at most what the trash holds
    // (TaskTrash::countLimit records, TaskTrash::textLimit bytes), and the trash keeps no item
    // over TaskTrash::itemLimit.
    struct LeftInPlace {
        int count = 0; // left by the trash's bounds
        bool completedOnly = false; // Clear completed, else Delete all (or one task)
        bool byBytes = false; // the bound reached was the bytes', else the count's
        int tooLarge = 0; // each larger than the trash keeps
        QString taskId; // the one task trashed alone, when it stays
        int readOnly = 0; // in a list that takes no change
        QStringList readOnlyLists; // those lists' titles, each once
        bool operator==(const LeftInPlace &) const = default;
    };

    // What the last Restore did instead of writing its task back, where the trash says it.
    struct RestoreNote {
        enum class Kind {
            alreadyInList, // its list holds the task (changed since): the record went, nothing written
            waitingForList, // its list is not seen (a late mount, an unreadable folder): it waits
            readOnlyList, // the list it would go to takes no change
            trashNotSaved, // the trash could not record it (its mark on disk): refused
            notWritten, // the write failed
            listUnreadable, // a file of its list could not be read: nothing written, the record stays
        };
        Kind kind = Kind::alreadyInList;
        QString recordId;
        QString title;
        QString list; // the list's title
        QString file; // the preferences file the trash could not be saved in
        bool operator==(const RestoreNote &) const = default;
    };

    struct Group {
        QString name;
        QColor color;
        QList<Reminder> items;
    };

    static constexpr int incompleteCap = 80;
    static constexpr int completedWindowDays = 7;
    static inline const QString &trashKey = RemindersTrash::key;
    static const QString orderKey;
    static const QString defaultListKey;
    static const QString defaultListTitleKey;

    // Without an opener the folder never opens (tests that do not look at it).
    RemindersStore(ReminderSource &source, UserDefaults &defaults, const Clock &clock, UrlOpener *opener = nullptr,
                   QObject *parent = nullptr);
    ~RemindersStore() override;
    static RemindersStore *create(QQmlEngine *engine, QJSEngine *)
    {
        return FeatureRegistry::singleton<RemindersStore>(engine);
    }

    // Settles access (the source's folder readable and writable: granted; else denied, and
    // nothing else changes) and, when granted, loads the trash and the order, refreshes and
    // follows the source's changes (once). Safe to call again at any time. A stored trash it
    // cannot read shows empty and is kept as "taskTrash.unreadable-<time>" before the first save.
    // The first time, before anything can be removed, it finishes the removals a crash or the
    // quit cut short (RemindersTrash: only records marked as under way).
    void start() override;
    // At quit: what the source still has on its way is written; a removal under way stops
    // after the task it is at (the rest stay where they are); the files of what it read go at the
    // next start, by their records' marks.
    void flush() override;
    ReminderSource &source() const { return m_source; }
    // Reads the source in the background; the answer replaces `lists` and `reminders` unless a
    // newer refresh was asked for meanwhile.
    void refresh();

    Access access() const { return m_access; }
    // Asks the source now, without changing `access` (the due-alert check).
    bool sourceAccessGranted() const { return m_source.checkAccess(); }
    const QList<Reminder> &reminders() const { return m_reminders; }
    QStringList lists() const { return m_lists; }
    const QList<Trashed> &trash() const { return m_bin.records(); }
    const QStringList &manualOrder() const { return m_manualOrder; }
    int count() const { return int(m_reminders.size()); }
    int trashCount() const { return int(m_bin.records().size()); }
    bool hasCompleted() const;
    // Until the next removal starts; nothing for a removal stopped by the quit.
    const std::optional<LeftInPlace> &leftInPlace() const { return m_leftInPlace; }
    // What the last Restore did instead of writing; until the next restore, removal or change of
    // the trash (one waiting for its list: until it is back).
    const std::optional<RestoreNote> &restoreNote() const { return m_restoreNote; }
    QList<Group> groups() const;
    // The name of the list the first add makes when a read of the source finds none.
    static inline const QString firstListName = QStringLiteral("Reminders");
    // Where a to-do goes when no list is chosen: the list kept as the default, while the last
    // read has it; with none kept, the list named firstListName (any case), else the first; none
    // before the first add makes one. The list a task landed in as the default is kept as it, so
    // lists that come and sort before it later do not take its place; a kept list the read does
    // not show (a late mount) keeps its place, and nothing goes elsewhere meanwhile. Only the
    // user moves it: another list picked for a task that landed (chooseDefaultList), or the
    // list deleted here (deleteList).
    std::optional<ReminderList> defaultList() const;
    // The lists were read and the kept default is not among them: a task for it is refused.
    bool defaultListMissing() const;
    // The user chose the list titled `title` for a task that landed (the add bar's list): it is
    // the default from now on. Nothing when no list has that title.
    void chooseDefaultList(const QString &title);
    // The default list's title (the kept one's as last read while it is away), or the name of
    // the list the first add will make: the one name the add bar shows for "no list chosen", so
    // one list never shows as two chips.
    QString defaultListTitle() const;

    // Editing; failures are answered by the result, or by nothing changing. A task the source
    // took may still fail to land: `landed` is told on the main thread (maybe before addReminder
    // returns) whether it did; one that did not is given up, so adding it again makes no twin.
    // One added before the lists were first read waits for that read (true), and then goes
    // where the read shows it should, or is told it did not land; at quit, that it did not.
    bool addReminder(const QString &title, const std::optional<QString> &list, const std::optional<QDateTime> &due,
                     std::function<void(bool landed)> landed = {});
    // A new task that never landed, as the add bar had it: kept here, beyond the bar it was typed
    // in (gone with the panel), until a bar takes it back; several wait in the order given.
    struct UnsavedAdd {
        QString title;
        std::optional<QString> list;
        DueChoice::Case due = DueChoice::None;
        std::optional<QDateTime> customDue;
        bool operator==(const UnsavedAdd &) const = default;
    };
    // Last in line; `first` puts it before the others (one a bar had taken and let go untouched).
    void giveBack(UnsavedAdd add, bool first = false);
    // Every new task that did not land, refused at once or told so later: named in the log (its
    // title on one line, cut short), then given back, unless the bar that asked still shows it
    // (`shown`), which holds it as given back and gives it back when it goes.
    void notLanded(UnsavedAdd add, bool shown = false);
    std::optional<UnsavedAdd> takeGivenBack();
    const QList<UnsavedAdd> &givenBack() const { return m_givenBack; }
    void toggle(const Reminder &reminder);
    void trashTask(const Reminder &reminder);
    void clearCompleted();
    void deleteAll(const QString &listName);
    std::optional<QString> createList(const QString &name);
    bool deleteList(const QString &title);
    // The same item back into its list; one whose list the user deleted in Halyn goes into a list
    // of its list's title, else where a new task goes; a record without its item comes back as a
    // new task like it. While its list is not seen (a late mount, an unreadable folder) it waits,
    // its mark kept, and goes back once the list is read. The record stays in the trash when
    // nothing could be written, and `restoreNote` says why.
    void restore(const Trashed &record);

    // Trash and order.
    void emptyTrash();
    void deleteForever(const Trashed &record);
    void moveToTop(const Reminder &reminder);
    void move(const QString &draggedId, const QString &targetId);

    // Shows the reminders folder in the file manager (made first when it can be); a failure
    // becomes `openProblem`, cleared by the next try.
    Q_INVOKABLE void openRemindersFolder();
    QString openProblem() const { return m_openProblem; }

    // The rules, apart from the store.
    static bool order(const Reminder &a, const Reminder &b);
    static QList<Reminder> assemble(QList<Reminder> incomplete, const QList<Reminder> &completed, int cap);
    static QList<Reminder> displayOrder(QList<Reminder> reminders, const QStringList &manual);
    static QStringList applyingMove(QStringList ids, const QString &dragged, const QString &over);

Q_SIGNALS:
    void accessChanged();
    void listsChanged();
    void remindersChanged();
    void trashChanged();
    void manualOrderChanged();
    void openProblemChanged();
    void leftInPlaceChanged();
    void restoreNoteChanged();
    // A reminder this store added has arrived from the source (the newest, when several did).
    void reminderAdded(const QString &id);
    // One more task that never landed waits to be taken back (givenBack).
    void addGivenBack();
    // Another list became the default (defaultList).
    void defaultListChanged();

private:
    void setAccess(Access access);
    void merge(const ReminderSnapshot &snapshot);
    void setReminders(QList<Reminder> reminders);
    struct Removal;
    // What one removal took leaves the list, its records on top of the trash; the items go from
    // the source once the records are on disk.
    void archive(const Removal &removal);
    // Restore of a whole item: waits for its list, or readies the trash and writes it back.
    // `asked`: the user's click, not a wait ending.
    void restoreKept(const Trashed &wanted, bool asked);
    void writeBack(const Trashed &record, const QString &listId);
    void setRestoreNote(std::optional<RestoreNote> note);
    void forgetRestore(const QString &recordId);
    // The list a task goes to: `chosen`, else the default list, else (once a read found no
    // list and none is kept) a new one named firstListName; nothing when that list is
    // read-only, away or could not be made, or before the first read.
    std::optional<QString> targetList(std::optional<ReminderList> chosen);
    bool handOver(const QString &title, const std::optional<QString> &list, const std::optional<QDateTime> &due,
                  std::function<void(bool landed)> landed);
    std::optional<QString> keptDefaultList() const;
    void keepDefaultList(const QString &id, const QString &title);
    void loadOrder();
    void saveOrder();
    void pruneOrder();
    // Removes each reminder from the source, one after another as each answers; those whose file
    // is gone leave the list and go to the trash, the others stay where they are.
    enum class Action { one, clearCompleted, deleteAll };
    void removeAndArchive(const QList<Reminder> &items, Action action);
    void removeNext(const std::shared_ptr<Removal> &removal);

    ReminderSource &m_source;
    UserDefaults &m_defaults;
    const Clock &m_clock;
    UrlOpener *m_opener;
    QString m_openProblem;
    Access m_access = Access::Unknown;
    QList<ReminderList> m_sourceLists;
    QStringList m_lists;
    QList<Reminder> m_reminders;
    RemindersTrash m_bin;
    QStringList m_manualOrder;
    bool m_observing = false;
    // Every id of the last snapshot, so what an add brought shows as new in the next.
    QSet<QString> m_sourceIds;
    bool m_addAwaited = false;
    // The list the first task made, until the source lists it.
    std::optional<QString> m_listBeingMade;
    // Records whose item is on its way back.
    QSet<QString> m_restoring;
    // Tasks on their way out.
    QSet<QString> m_removing;
    // Tasks of the lists that take no change, by id.
    QSet<QString> m_readOnlyIds;
    bool m_quitting = false;
    std::optional<LeftInPlace> m_leftInPlace;
    QList<UnsavedAdd> m_givenBack;
    // Until the lists were first read, a Restore or an add waits: it would make a list of its
    // own; so does a Restore whose list is not seen.
    bool m_listsRead = false;
    QList<Trashed> m_restoresWaiting;
    std::optional<RestoreNote> m_restoreNote;
    struct AddWaiting {
        QString title;
        std::optional<QString> list;
        std::optional<QDateTime> due;
        std::function<void(bool landed)> landed;
    };
    QList<AddWaiting> m_addsWaiting;
};
