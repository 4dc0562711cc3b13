/*
 * Holds what the user sets up before a run (mode, length, targets, picked reminders) and feeds the
 * lists the tab shows. The targets drive the chips, the limit hint and the task rows, all through
 * setFocusTargets(); start() hands them to the timer, and the end of a run clears them. Signals
 * from the timer and the reminders store refill the lists that depend on them. Setters read
 * derived values before and after a change and signal those that differ.
 */
#include "TimerTabState.h"

#include "Format.h"

#include <algorithm>

namespace {
// Spaces and tabs only: a draft of line breaks still shows no plus button, as Return would add
// nothing from it either.
bool blankOfSpaces(const QString &text)
{
    // An empty draft counts as blank too, since all_of is true for no characters.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == u' ' || c == u'\t'; });
}
}

const QList<TimerTabState::Preset> &TimerTabState::presetList()
{
    static const QList<Preset> presets{
        {QStringLiteral("1m"), 1}, {QStringLiteral("5m"), 5}, {QStringLiteral("10m"), 10}, {QStringLiteral("25m"), 25}};
    return presets;
}

// Builds the four lists, each from a key function and a table of named roles. They have to exist
// before setTimer() or setReminders(), whose refreshes fill them.
TimerTabState::TimerTabState(QObject *parent) : QObject(parent)
{
    m_presets =
        new KeyedList<Preset>([](const Preset &p) { return p.label; },
                              {
                                  {"label", [](const Preset &p) { return QVariant(p.label); }},
                                  {"minutes", [](const Preset &p) { return QVariant(p.minutes); }},
                                  {"selected", [this](const Preset &p) { return QVariant(presetSelected(p.minutes)); }},
                              },
                              this);
    // The text is its own key; stage() refuses repeats, so the keys stay distinct.
    m_chips = new KeyedList<QString>([](const QString &t) { return t; },
                                     {{"text", [](const QString &t) { return QVariant(t); }}}, this);
    // Keyed by id, as two reminders may share a title.
    m_taskRows = new KeyedList<TaskRow>([](const TaskRow &r) { return r.reminder.id; },
                                        {
                                            {"taskId", [](const TaskRow &r) { return QVariant(r.reminder.id); }},
                                            {"title", [](const TaskRow &r) { return QVariant(r.reminder.title); }},
                                            {"color", [](const TaskRow &r) { return QVariant(r.reminder.listColor); }},
                                            {"picked", [](const TaskRow &r) { return QVariant(r.picked); }},
                                            {"enabled", [](const TaskRow &r) { return QVariant(r.enabled); }},
                                        },
                                        this);
    m_runningTargets = new KeyedList<Target>([](const Target &t) { return t.text; },
                                             {
                                                 {"text", [](const Target &t) { return QVariant(t.text); }},
                                                 {"ticked", [](const Target &t) { return QVariant(t.ticked); }},
                                             },
                                             this);
    m_presets->setItems(presetList());
}

// QObject's destructor would drop these connections too, but only after this class's members are
// gone. Cutting them here keeps slots from running on destroyed members.
TimerTabState::~TimerTabState()
{
    for (const auto &c : std::as_const(m_timerConnections))
        disconnect(c);
    for (const auto &c : std::as_const(m_reminderConnections))
        disconnect(c);
}

void TimerTabState::setTimer(TimerManager *timer)
{
    if (timer == m_timer)
        return;
    // The old timer is let go before the new one is stored, so its later signals no longer reach
    // this tab. Null is accepted and leaves the running list empty.
    for (const auto &c : std::as_const(m_timerConnections))
        disconnect(c);
    m_timerConnections.clear();
    m_timer = timer;
    if (timer) {
        m_timerConnections = {
            connect(timer, &TimerManager::isRunningChanged, this,
                    [this] {
                        // Only the change to not running counts. A Pomodoro's phase changes and a
                        // start over a running timer leave isRunning true, so the targets stay.
                        if (m_timer && !m_timer->isRunning())
                            runEnded();
                    }),
            connect(timer, &TimerManager::focusTargetsChanged, this, &TimerTabState::refreshRunning),
            connect(timer, &TimerManager::completedTargetsChanged, this, &TimerTabState::refreshRunning),
        };
    }
    // Shows the new timer's targets now instead of at its next signal.
    refreshRunning();
    Q_EMIT timerChanged();
}

void TimerTabState::setReminders(RemindersStore *reminders)
{
    if (reminders == m_reminders)
        return;
    for (const auto &c : std::as_const(m_reminderConnections))
        disconnect(c);
    m_reminderConnections.clear();
    m_reminders = reminders;
    if (reminders) {
        m_reminderConnections = {
            connect(reminders, &RemindersStore::remindersChanged, this, &TimerTabState::refreshTasks),
            connect(reminders, &RemindersStore::accessChanged, this, &TimerTabState::refreshTasks),
        };
    }
    // Also rebuilds the rows when the store is null, which empties the list and its height.
    refreshTasks();
    Q_EMIT remindersChanged();
}

void TimerTabState::appear()
{
    // Starts the store only when the source has access and the store does not yet report it; one
    // already granted is left alone.
    if (m_reminders && m_reminders->access() != RemindersStore::Access::Granted && m_reminders->sourceAccessGranted())
        m_reminders->start();
}

void TimerTabState::setMode(Mode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    Q_EMIT modeChanged();
}

void TimerTabState::setHours(int hours)
{
    // Out-of-range hours are held at the ends, so 30 becomes 23, and the other two parts pass
    // through unchanged. Minutes and seconds work the same way.
    setLength(std::clamp(hours, 0, 23), m_minutes, m_seconds);
}

void TimerTabState::setMinutes(int minutes)
{
    setLength(m_hours, std::clamp(minutes, 0, 59), m_seconds);
}

void TimerTabState::setSeconds(int seconds)
{
    setLength(m_hours, m_minutes, std::clamp(seconds, 0, 59));
}

void TimerTabState::choosePreset(int minutes)
{
    // A preset replaces the whole length: 25 gives 0 h 25 min 0 s, whatever hours and seconds
    // stood before.
    setLength(0, std::clamp(minutes, 0, 59), 0);
}

void TimerTabState::setLength(int hours, int minutes, int seconds)
{
    if (hours == m_hours && minutes == m_minutes && seconds == m_seconds)
        return;
    // Read before the fields change; afterwards there would be nothing to compare with.
    const QString oldText = durationText();
    const double oldSize = durationPixelSize();
    const bool oldEnabled = startEnabled();
    const bool hoursChange = hours != m_hours, minutesChange = minutes != m_minutes,
               secondsChange = seconds != m_seconds;
    // All three parts are stored before the first signal, so no slot sees a mixed length. Going
    // from 5 to 10 minutes sends minutesChanged but neither hoursChanged nor secondsChanged.
    m_hours = hours;
    m_minutes = minutes;
    m_seconds = seconds;
    if (hoursChange)
        Q_EMIT hoursChanged();
    if (minutesChange)
        Q_EMIT minutesChanged();
    if (secondsChange)
        Q_EMIT secondsChanged();
    Q_EMIT customSecondsChanged();
    // The items are the same, but which one is selected may have changed with the length.
    m_presets->setItems(presetList());
    if (durationText() != oldText)
        Q_EMIT durationTextChanged();
    if (durationPixelSize() != oldSize)
        Q_EMIT durationPixelSizeChanged();
    if (startEnabled() != oldEnabled)
        Q_EMIT startEnabledChanged();
}

QString TimerTabState::durationText() const
{
    return Format::asPlaybackTime(double(customSeconds()));
}

void TimerTabState::setDraft(const QString &draft)
{
    if (draft == m_draft)
        return;
    // The button's signal follows only a switch between blank and not blank: from "" to "a" sends
    // it, from "a" to "ab" does not.
    const bool oldButton = showsAddButton();
    m_draft = draft;
    Q_EMIT draftChanged();
    if (showsAddButton() != oldButton)
        Q_EMIT showsAddButtonChanged();
}

bool TimerTabState::showsAddButton() const
{
    return !blankOfSpaces(m_draft);
}

QString TimerTabState::limitHint() const
{
    return tr("Up to %1 focus targets").arg(targetLimit);
}

// Adds one trimmed target and tells whether it did. Blank text, a repeat in any case ("read"
// beside "Read") and a full list are refused, leaving the targets as they were.
bool TimerTabState::stage(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    for (const QString &target : std::as_const(m_focusTargets)) {
        if (target.compare(trimmed, Qt::CaseInsensitive) == 0)
            return false;
    }
    if (m_focusTargets.size() >= targetLimit)
        return false;
    setFocusTargets(m_focusTargets + QStringList{trimmed});
    return true;
}

void TimerTabState::add()
{
    // The result is ignored: the draft is emptied even when the text was refused.
    stage(m_draft);
    setDraft(QString());
}

void TimerTabState::removeTarget(const QString &target)
{
    QStringList kept = m_focusTargets;
    // Matches the exact spelling. If nothing matches, the list stays equal and setFocusTargets()
    // does nothing.
    kept.removeAll(target);
    setFocusTargets(kept);
}

bool TimerTabState::isPicked(const QString &title) const
{
    // A title saved with blanks around it is still the target it names.
    const QString trimmed = title.trimmed();
    // Compares as stage() does, so a task reads as picked exactly when stage() would refuse its
    // title as a repeat.
    return std::any_of(m_focusTargets.begin(), m_focusTargets.end(),
                       [&](const QString &t) { return t.compare(trimmed, Qt::CaseInsensitive) == 0; });
}

// Removes the target matching this title, whatever its case, or else stages the title. With the
// list full, an unpicked title changes nothing.
void TimerTabState::toggleTask(const QString &title)
{
    const QString trimmed = title.trimmed();
    for (int i = 0; i < m_focusTargets.size(); ++i) {
        if (m_focusTargets.at(i).compare(trimmed, Qt::CaseInsensitive) == 0) {
            QStringList kept = m_focusTargets;
            kept.removeAt(i);
            setFocusTargets(kept);
            return;
        }
    }
    stage(title);
}

void TimerTabState::toggleTasks()
{
    setShowingTasks(!m_showingTasks);
}

void TimerTabState::start()
{
    if (!m_timer)
        return;
    // Pomodoro has its own phase lengths, so the custom length and startEnabled() are not
    // consulted.
    if (m_mode == Mode::Pomodoro) {
        m_timer->startPomodoro(m_focusTargets);
        return;
    }
    if (startEnabled())
        m_timer->startCountdown(double(customSeconds()), m_focusTargets);
}

// The one way the targets change, so that everything derived from them follows. An equal list
// stops here without signals.
void TimerTabState::setFocusTargets(const QStringList &targets)
{
    if (targets == m_focusTargets)
        return;
    const bool oldHint = showsLimitHint();
    m_focusTargets = targets;
    m_chips->setItems(targets);
    Q_EMIT focusTargetsChanged();
    if (showsLimitHint() != oldHint)
        Q_EMIT showsLimitHintChanged();
    // Comes after the new targets are stored, because each row's picked and enabled flags are read
    // from them.
    refreshTasks();
}

void TimerTabState::setShowingTasks(bool showing)
{
    if (showing == m_showingTasks)
        return;
    const bool oldList = showsTaskList();
    m_showingTasks = showing;
    Q_EMIT showingTasksChanged();
    if (showsTaskList() != oldList)
        Q_EMIT showsTaskListChanged();
}

// Clears the targets and folds the task list. The mode, length and draft stay for the next run.
void TimerTabState::runEnded()
{
    setFocusTargets({});
    setShowingTasks(false);
}

bool TimerTabState::hasOpenReminders() const
{
    return m_hasOpenReminders;
}

double TimerTabState::taskListHeight() const
{
    return m_taskListHeight;
}

// Rebuilds the task rows and what depends on them, after a change of the reminders, the store or
// the targets. Without a store there are no rows and no open reminders.
void TimerTabState::refreshTasks()
{
    QList<TaskRow> rows;
    int open = 0;
    if (m_reminders) {
        const bool full = m_focusTargets.size() >= targetLimit;
        for (const auto &reminder : m_reminders->reminders()) {
            if (reminder.completed)
                continue;
            ++open;
            // Skips instead of stopping, so `open` goes on counting past the listed rows.
            if (rows.size() >= listedReminders)
                continue;
            const bool picked = isPicked(reminder.title);
            // With the list full, picked rows stay enabled so that they can be unpicked; the
            // others are disabled until there is room.
            rows.append({reminder, picked, picked || !full});
        }
    }
    // Taken before the rows and m_hasOpenReminders change, so that the comparison below sees the
    // earlier state.
    const bool oldList = showsTaskList();
    m_taskRows->setItems(rows);
    const bool hasOpen = open > 0;
    if (hasOpen != m_hasOpenReminders) {
        m_hasOpenReminders = hasOpen;
        Q_EMIT hasOpenRemindersChanged();
    }
    if (showsTaskList() != oldList)
        Q_EMIT showsTaskListChanged();
    // Follows setItems(), as it uses the new row count: the height grows by taskRowHeight for each
    // row up to taskListMaxHeight.
    const double height = std::min(taskRowHeight * double(m_taskRows->count()), taskListMaxHeight);
    if (height != m_taskListHeight) {
        m_taskListHeight = height;
        Q_EMIT taskListHeightChanged();
    }
}

// Lists the timer's own targets, not those being set up here. When a start replaces a run, the new
// targets arrive before the old ticks are cleared; the signal for the ticks then refreshes the
// rows again.
void TimerTabState::refreshRunning()
{
    QList<Target> targets;
    if (m_timer) {
        for (const QString &text : m_timer->focusTargets())
            targets.append({text, m_timer->completedTargets().contains(text)});
    }
    m_runningTargets->setItems(targets);
}

void TimerTabState::takeFeatures(FeatureRegistry &features)
{
    setTimer(features.get<TimerManager>());
    setReminders(features.get<RemindersStore>());
}
