/*
 * Decides which page shows below the add bar and carries out what its pages ask. The page is not
 * stored: card() derives it from the add bar's details flag, the new-list bar's state and two
 * fields here, and a change in any of them is passed on as cardChanged. A custom due date is
 * edited as a draft here and reaches the add bar only through setCustomDue. Deleting a list takes
 * two steps, askDeleteList and then confirmDeleteList.
 */
#include "TasksCardState.h"

#include "Clock.h"
#include "DueChoice.h"
#include "TasksAddBarState.h"
#include "TasksNewListState.h"

// Keeps references to the add bar, the new-list state and the clock, so all three must outlive it.
// The draft's initializer reads m_zone because zone has been moved from by then, which works as
// m_zone is declared before m_customDueDraft.
TasksCardState::TasksCardState(TasksAddBarState &addBar, const TasksNewListState &newList, const Clock &clock,
                               QTimeZone zone, QObject *parent)
    : QObject(parent),
      m_addBar(addBar),
      m_newList(newList),
      m_clock(clock),
      m_zone(std::move(zone)),
      m_customDueDraft(clock.now().toTimeZone(m_zone))
{
    connect(&m_addBar, &TasksAddBarState::customDueAsked, this, &TasksCardState::openCustomDue);
    connect(&m_addBar, &TasksAddBarState::pickingDetailsChanged, this, &TasksCardState::cardChanged);
    connect(&m_newList, &TasksNewListState::creatingListChanged, this, &TasksCardState::cardChanged);
    connect(this, &TasksCardState::pickingCustomDueChanged, this, &TasksCardState::cardChanged);
    connect(this, &TasksCardState::deletingListChanged, this, &TasksCardState::cardChanged);
}

TasksCardState::~TasksCardState() = default;

// The order of the checks is the order of precedence: with both a deletion and the custom due page
// pending, the confirmation shows, and cancelling it uncovers the due page. Hiding the card clears
// neither field, so the same page returns when the details reopen.
TasksCardState::Card TasksCardState::card() const
{
    if (!m_addBar.pickingDetails() || m_newList.creatingList())
        return Card::Hidden;
    if (m_deletingList)
        return Card::DeleteConfirm;
    if (m_pickingCustomDue)
        return Card::CustomDue;
    return Card::Rows;
}

void TasksCardState::setPickingCustomDue(bool picking)
{
    if (picking == m_pickingCustomDue)
        return;
    m_pickingCustomDue = picking;
    Q_EMIT pickingCustomDueChanged();
}

void TasksCardState::setCustomDueDraft(const QDateTime &date)
{
    // An invalid date is ignored and the draft keeps its last value.
    if (date == m_customDueDraft || !date.isValid())
        return;
    m_customDueDraft = date;
    Q_EMIT customDueDraftChanged();
}

QDateTime TasksCardState::customDueEarliest() const
{
    return m_clock.now();
}

void TasksCardState::setDeletingList(const std::optional<QString> &title)
{
    if (title == m_deletingList)
        return;
    m_deletingList = title;
    Q_EMIT deletingListChanged();
}

QString TasksCardState::deleteConfirmText() const
{
    if (!m_deletingList)
        return {};
    return tr("Delete \u201C%1\u201D and all its tasks?").arg(*m_deletingList);
}

void TasksCardState::openCustomDue()
{
    const QDateTime now = m_clock.now();
    // The draft is set anew on each opening, so one left by closing the page is not kept. It is
    // set before the page shows, and falls back to the present moment if no date comes for
    // tomorrow.
    if (const auto &set = m_addBar.customDue())
        setCustomDueDraft(*set);
    else if (const auto tomorrow = DueChoice::date(DueChoice::Tomorrow, std::nullopt, now, m_zone))
        setCustomDueDraft(*tomorrow);
    else
        setCustomDueDraft(now.toTimeZone(m_zone));
    setPickingCustomDue(true);
}

void TasksCardState::setCustomDue()
{
    m_addBar.chooseCustomDue(m_customDueDraft);
    setPickingCustomDue(false);
}

void TasksCardState::closeCustomDue()
{
    setPickingCustomDue(false);
}

void TasksCardState::askDeleteList(const QString &title)
{
    setDeletingList(title);
}

void TasksCardState::cancelDeleteList()
{
    setDeletingList(std::nullopt);
}

void TasksCardState::back()
{
    switch (card()) {
    case Card::DeleteConfirm:
        cancelDeleteList();
        break;
    case Card::CustomDue:
        closeCustomDue();
        break;
    case Card::Rows:
        // Rows shows only while the details are open, so this toggle can only close them.
        m_addBar.toggleDetails();
        break;
    case Card::Hidden:
        break;
    }
}

void TasksCardState::confirmDeleteList()
{
    if (!m_deletingList || !m_store)
        return;
    // A copy, so the name stays good even if something the calls below set off clears
    // m_deletingList.
    const QString name = *m_deletingList;
    if (m_store->deleteList(name)) {
        // The next task must not name a list that is gone; with no choice it goes to the default
        // list.
        if (m_addBar.addList() == name)
            m_addBar.setAddList(std::nullopt);
    } else {
        m_addBar.flashAddFailure();
    }
    // The confirmation closes whether or not the deletion worked; a failure shows only as the add
    // bar's flash.
    setDeletingList(std::nullopt);
}
