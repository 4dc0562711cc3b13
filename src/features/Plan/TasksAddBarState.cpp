/*
 * Holds what the user is composing for the next task and hands it to the store on commit. The
 * setters signal only on a real change, and those signals fan out to the summary and the chips,
 * which are computed on each read. A commit clears the bar before the store has necessarily
 * answered, so a task that fails goes to the store and comes back through takeGivenBack once the
 * draft is blank. m_takenBack marks a draft that is such a task, unedited; when the bar goes or
 * changes stores, a marked draft is handed back.
 */
#include "TasksAddBarState.h"

#include "Clock.h"
#include "DS.h"
#include "design/PlanLooks.h"

#include <utility>

TasksAddBarState::TasksAddBarState(Scheduler &scheduler, const Clock &clock, QTimeZone zone, QLocale locale,
                                   QObject *parent)
    : QObject(parent), m_scheduler(scheduler), m_clock(clock), m_zone(std::move(zone)), m_locale(std::move(locale))
{
    // The summary and chips store nothing, so a change of list or due choice has to announce them
    // too, or bound views would keep the old values.
    connect(this, &TasksAddBarState::addListChanged, this, &TasksAddBarState::summaryChanged);
    connect(this, &TasksAddBarState::addDueChanged, this, &TasksAddBarState::summaryChanged);
    connect(this, &TasksAddBarState::addListChanged, this, &TasksAddBarState::listChipsChanged);
    connect(this, &TasksAddBarState::addDueChanged, this, &TasksAddBarState::dueChipsChanged);
}

TasksAddBarState::~TasksAddBarState()
{
    letGoOfGivenBack();
}

void TasksAddBarState::setStore(RemindersStore *store)
{
    if (store == m_store)
        return;
    // Must run while m_store is still the old store: it disconnects from that one and returns its
    // task to it.
    letGoOfGivenBack();
    m_store = store;
    if (m_store) {
        // The lists name the default chip and the summary, too.
        connect(m_store, &RemindersStore::listsChanged, this, &TasksAddBarState::storeRemindersChanged);
        connect(m_store, &RemindersStore::defaultListChanged, this, &TasksAddBarState::storeRemindersChanged);
        connect(m_store, &RemindersStore::remindersChanged, this, &TasksAddBarState::storeRemindersChanged);
        connect(m_store, &RemindersStore::manualOrderChanged, this, &TasksAddBarState::storeRemindersChanged);
        connect(m_store, &RemindersStore::accessChanged, this, &TasksAddBarState::barEnabledChanged);
        connect(m_store, &RemindersStore::addGivenBack, this, &TasksAddBarState::takeGivenBack);
    }
    Q_EMIT barEnabledChanged();
    storeRemindersChanged();
    // The new store may already hold a task that failed before this bar was connected, for which
    // no signal will come.
    takeGivenBack();
}

void TasksAddBarState::storeRemindersChanged()
{
    // Group colours colour the chips and the summary's dot.
    Q_EMIT listChipsChanged();
    Q_EMIT summaryChanged();
}

void TasksAddBarState::setDraft(const QString &draft)
{
    if (draft == m_draft)
        return;
    m_draft = draft;
    // Any edit, even one character, makes the draft the user's own, and letGoOfGivenBack then no
    // longer returns it to the store.
    if (m_takenBack && *m_takenBack != m_draft)
        m_takenBack.reset(); // the user's own now
    Q_EMIT draftChanged();
    takeGivenBack(); // an emptied bar takes the next that waits
}

void TasksAddBarState::setAddList(const std::optional<QString> &list)
{
    if (list == m_addList)
        return;
    m_addList = list;
    Q_EMIT addListChanged();
}

void TasksAddBarState::setAddDue(DueChoice::Case choice)
{
    if (choice == m_addDue)
        return;
    m_addDue = choice;
    Q_EMIT addDueChanged();
}

// The custom date has no signal of its own: the summary and the custom chip's label both show it,
// so both are announced here.
void TasksAddBarState::setCustomDueValue(const std::optional<QDateTime> &due)
{
    if (due == m_customDue)
        return;
    m_customDue = due;
    Q_EMIT summaryChanged();
    Q_EMIT dueChipsChanged();
}

void TasksAddBarState::chooseCustomDue(const QDateTime &due)
{
    // The date goes in before the choice, so whoever hears addDueChanged already reads the new
    // date. If the choice was Custom before, setAddDue stays silent and the date's own signals
    // refresh the views.
    setCustomDueValue(due);
    setAddDue(DueChoice::Custom);
}

void TasksAddBarState::setPickingDetails(bool picking)
{
    if (picking == m_pickingDetails)
        return;
    m_pickingDetails = picking;
    Q_EMIT pickingDetailsChanged();
}

void TasksAddBarState::setAddFailed(bool failed)
{
    if (failed == m_addFailed)
        return;
    m_addFailed = failed;
    Q_EMIT addFailedChanged();
}

bool TasksAddBarState::barEnabled() const
{
    return m_store && m_store->access() == RemindersStore::Access::Granted;
}

QString TasksAddBarState::detailsSummary() const
{
    const QString list = m_addList.value_or(defaultListTitle());
    if (m_addDue == DueChoice::None)
        return list;
    const QString due = m_addDue == DueChoice::Custom ? customDueLabel() : DueChoice::text(m_addDue);
    return list + QStringLiteral(" \u00B7 ") + due;
}

QString TasksAddBarState::customDueLabel() const
{
    return DueChoice::customDueLabel(m_customDue, m_locale, m_zone);
}

QString TasksAddBarState::defaultListTitle() const
{
    return m_store ? m_store->defaultListTitle() : RemindersStore::firstListName;
}

bool TasksAddBarState::defaultListExists() const
{
    return m_store && m_store->defaultList().has_value();
}

QColor TasksAddBarState::listColor(const std::optional<QString> &name) const
{
    if (!name)
        return DS::textTertiary();
    if (m_store) {
        for (const RemindersStore::Group &group : m_store->groups()) {
            if (group.name == *name)
                return group.color;
        }
    }
    // Reached without a store too, or when no group has this name.
    return noteAccent(*name);
}

QVariantList TasksAddBarState::listChips() const
{
    QVariantList chips;
    // "No list chosen" is the default list, named as it is (or as the first add will name it), and
    // that list has no second chip of its own.
    const QString defaultTitle = defaultListTitle();
    const bool exists = defaultListExists();
    const bool missing = m_store && m_store->defaultListMissing();
    chips.append(QVariantMap{{QStringLiteral("title"), exists ? defaultTitle : QString()},
                             {QStringLiteral("label"), defaultTitle},
                             {QStringLiteral("inbox"), true},
                             {QStringLiteral("deletable"), exists},
                             {QStringLiteral("selected"), !m_addList || (exists && *m_addList == defaultTitle)},
                             {QStringLiteral("color"), listColor(exists ? std::optional(defaultTitle) : std::nullopt)},
                             {QStringLiteral("toolTip"),
                              exists    ? tr("The default list. Right-click to delete it")
                              : missing ? tr("The default list, not found now (its folder may not be mounted yet). "
                                             "Its tasks wait in the bar; pick another list to add them there")
                                        : tr("The default list, made with your first to-do")}});
    if (!m_store)
        return chips;
    // Starts as true when there is no default list, so the loop then skips nothing. With lists
    // Home and Work and Home the default, the loop passes over Home, shown already as the first
    // chip, and adds Work. Only the first match is skipped.
    bool defaultShown = !exists;
    for (const QString &title : m_store->lists()) {
        if (!defaultShown && title == defaultTitle) {
            defaultShown = true;
            continue;
        }
        chips.append(QVariantMap{{QStringLiteral("title"), title},
                                 {QStringLiteral("label"), title},
                                 {QStringLiteral("inbox"), false},
                                 {QStringLiteral("deletable"), true},
                                 {QStringLiteral("selected"), m_addList == title},
                                 {QStringLiteral("color"), listColor(title)},
                                 {QStringLiteral("toolTip"), tr("Right-click to delete this list")}});
    }
    return chips;
}

QVariantList TasksAddBarState::dueChips() const
{
    QVariantList chips;
    for (const DueChoice::Case choice : DueChoice::allCases()) {
        chips.append(QVariantMap{
            {QStringLiteral("choice"), int(choice)},
            {QStringLiteral("label"), choice == DueChoice::Custom ? customDueLabel() : DueChoice::text(choice)},
            {QStringLiteral("selected"), choice == m_addDue},
            {QStringLiteral("toolTip"), choice == DueChoice::Custom ? tr("Pick an exact day and time") : QString()}});
    }
    return chips;
}

// Hands the trimmed draft to the store. Does nothing for a blank draft or without a store;
// otherwise the bar ends up either cleared for the next task or still showing the refused one.
void TasksAddBarState::commit()
{
    const QString title = m_draft.trimmed();
    if (title.isEmpty() || !m_store)
        return;
    // Worked out at the moment of the commit, so a relative choice such as Tomorrow counts from
    // now, not from when its chip was picked.
    const auto due = DueChoice::date(m_addDue, m_customDue, m_clock.now(), m_zone);
    // The write lands after the click: the bar clears at once, and a task that never lands goes
    // to the store, which outlives the bar, for a bar to take back (an answer within the call is
    // this call's answer).
    struct Answer {
        bool inCall = true;
        std::optional<bool> landed;
    };
    // Shared with the callback, which may run after commit has returned and its locals are gone.
    // The callback captures the store and these values but not the bar, so it can still run once
    // the bar is destroyed.
    auto answer = std::make_shared<Answer>();
    const RemindersStore::UnsavedAdd asked{title, m_addList, m_addDue, m_customDue};
    const bool taken = m_store->addReminder(title, m_addList, due, [store = m_store, answer, asked](bool landed) {
        // The list picked here becomes the default once the task is in it.
        if (landed && store && asked.list)
            store->chooseDefaultList(*asked.list);
        if (answer->inCall)
            answer->landed = landed;
        else if (store && !landed)
            store->notLanded(asked);
    });
    // From here on an answer is a late one, and the callback itself passes a failure to the store.
    answer->inCall = false;
    // An empty optional does not equal false, so a write still waiting for its answer goes on as
    // accepted; only an answer of false within the call, or a request not taken, counts as
    // refused.
    if (!taken || answer->landed == false) {
        // Refused at once: as one that fails later, except that this bar shows it still, held
        // as taken back, so it outlives the bar.
        m_store->notLanded(asked, true);
        m_takenBack = m_draft;
        flashAddFailure();
        return;
    }
    // The draft is emptied last because that may pull in a waiting task with its own due choice,
    // which resets made afterwards would wipe. The chosen list is not reset, so it holds for the
    // next task unless a waiting one brings its own.
    m_takenBack.reset();
    setAddDue(DueChoice::None);
    setCustomDueValue(std::nullopt);
    setPickingDetails(false);
    setDraft(QString()); // takes what waits, with its list and due choice
}

void TasksAddBarState::takeGivenBack()
{
    if (!m_store || !m_draft.trimmed().isEmpty())
        return;
    const auto add = m_store->takeGivenBack();
    if (!add)
        return;
    // setDraft calls this method again, and the filled draft makes that inner call return at once,
    // so one task is taken at a time.
    setDraft(add->title);
    m_takenBack = add->title;
    setAddList(add->list);
    setCustomDueValue(add->customDue);
    setAddDue(add->due);
    flashAddFailure();
}

void TasksAddBarState::letGoOfGivenBack()
{
    if (!m_store)
        return;
    // Comes before giveBack, so no signal the store sends in answer reaches this bar. The exchange
    // below clears the mark, so the same task is not given back twice.
    disconnect(m_store, nullptr, this, nullptr);
    if (std::exchange(m_takenBack, std::nullopt))
        m_store->giveBack({m_draft, m_addList, m_addDue, m_customDue}, true);
}

void TasksAddBarState::toggleDetails()
{
    setPickingDetails(!m_pickingDetails);
}

void TasksAddBarState::selectList(const QString &title, bool inbox)
{
    // The default chip stores no name, so the choice follows the default list if that changes or
    // is renamed.
    setAddList(inbox ? std::nullopt : std::optional(title));
}

void TasksAddBarState::chooseDue(int choice)
{
    // The choice arrives as a plain int, so it is checked before the cast. The test needs None to
    // stay the lowest case and Custom the highest.
    if (choice < DueChoice::None || choice > DueChoice::Custom)
        return;
    if (choice == DueChoice::Custom) {
        Q_EMIT customDueAsked();
        return;
    }
    setAddDue(DueChoice::Case(choice));
}

void TasksAddBarState::flashAddFailure()
{
    setAddFailed(true);
    // Handles that are done are dropped first, so the vector does not grow with every failure.
    // With failures at 0 and 1.5, the reset at 2.2 ends the flash and the one at 3.7 finds nothing
    // to change.
    std::erase_if(m_flashResets, [](const TaskHandle &h) { return !h.isActive(); });
    m_flashResets.push_back(m_scheduler.after(addFailureFlash, [this] { setAddFailed(false); }));
}
