#pragma once

#include "KeyedListModel.h"
#include "RemindersStore.h"
#include "TakesFeatures.h"
#include "TimerManager.h"

#include <QColor>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The timer module's view state and every decision drawn from it: the set-up face's mode,
// countdown length, presets and Start, the focus targets being composed (chips, draft, the
// limit hint) and the reminders offered as targets, and the running face's checklist. The view
// makes one per visit (`TimerTabState {}`, the timer and reminders from its engine);
// nothing of it is kept. Picking a reminder only copies its title: the store is never changed.
// Main thread only.
class TimerTabState : public QObject, public TakesFeatures<TimerTabState> {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(TimerManager *timer READ timer NOTIFY timerChanged)
    Q_PROPERTY(RemindersStore *reminders READ reminders NOTIFY remindersChanged)
    Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(int hours READ hours WRITE setHours NOTIFY hoursChanged)
    Q_PROPERTY(int minutes READ minutes WRITE setMinutes NOTIFY minutesChanged)
    Q_PROPERTY(int seconds READ seconds WRITE setSeconds NOTIFY secondsChanged)
    Q_PROPERTY(int customSeconds READ customSeconds NOTIFY customSecondsChanged)
    Q_PROPERTY(QString durationText READ durationText NOTIFY durationTextChanged)
    Q_PROPERTY(double durationPixelSize READ durationPixelSize NOTIFY durationPixelSizeChanged)
    Q_PROPERTY(bool startEnabled READ startEnabled NOTIFY startEnabledChanged)
    // Roles label, minutes, selected; keyed by label.
    Q_PROPERTY(KeyedListModel *presets READ presets CONSTANT)
    Q_PROPERTY(QStringList focusTargets READ focusTargets NOTIFY focusTargetsChanged)
    // The chips: role text, keyed by the text.
    Q_PROPERTY(KeyedListModel *chips READ chips CONSTANT)
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY draftChanged)
    Q_PROPERTY(bool showsAddButton READ showsAddButton NOTIFY showsAddButtonChanged)
    Q_PROPERTY(bool showsLimitHint READ showsLimitHint NOTIFY showsLimitHintChanged)
    Q_PROPERTY(QString limitHint READ limitHint CONSTANT)
    Q_PROPERTY(bool showingTasks READ showingTasks NOTIFY showingTasksChanged)
    // The "Tasks" toggle exists while there is an open reminder.
    Q_PROPERTY(bool hasOpenReminders READ hasOpenReminders NOTIFY hasOpenRemindersChanged)
    Q_PROPERTY(bool showsTaskList READ showsTaskList NOTIFY showsTaskListChanged)
    // Roles taskId, title, color, picked, enabled; keyed by reminder id; the first 12 open ones.
    Q_PROPERTY(KeyedListModel *taskRows READ taskRows CONSTANT)
    Q_PROPERTY(double taskListHeight READ taskListHeight NOTIFY taskListHeightChanged)
    // The running face's checklist: roles text, ticked; keyed by the text.
    Q_PROPERTY(KeyedListModel *runningTargets READ runningTargets CONSTANT)

public:
    enum class Mode { Pomodoro, Timer };
    Q_ENUM(Mode)

    static constexpr int targetLimit = 5;
    static constexpr int listedReminders = 12;
    static constexpr double taskRowHeight = 30;
    static constexpr double taskListMaxHeight = 132;

    struct Preset {
        QString label;
        int minutes;
    };
    static const QList<Preset> &presetList();

    explicit TimerTabState(QObject *parent = nullptr);
    ~TimerTabState() override;

    TimerManager *timer() const { return m_timer; }
    void takeFeatures(FeatureRegistry &features);
    void setTimer(TimerManager *timer);
    RemindersStore *reminders() const { return m_reminders; }
    void setReminders(RemindersStore *reminders);

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    int hours() const { return m_hours; }
    void setHours(int hours);
    int minutes() const { return m_minutes; }
    void setMinutes(int minutes);
    int seconds() const { return m_seconds; }
    void setSeconds(int seconds);
    int customSeconds() const { return m_hours * 3600 + m_minutes * 60 + m_seconds; }
    QString durationText() const;
    double durationPixelSize() const { return customSeconds() >= 3600 ? 16 : 22; }
    bool startEnabled() const { return customSeconds() > 0; }
    KeyedListModel *presets() const { return m_presets; }
    // Which preset chip is selected: its minutes with no hours or seconds.
    bool presetSelected(int minutes) const { return m_hours == 0 && m_seconds == 0 && m_minutes == minutes; }

    QStringList focusTargets() const { return m_focusTargets; }
    KeyedListModel *chips() const { return m_chips; }
    QString draft() const { return m_draft; }
    void setDraft(const QString &draft);
    bool showsAddButton() const;
    bool showsLimitHint() const { return m_focusTargets.size() >= targetLimit; }
    QString limitHint() const;
    bool showingTasks() const { return m_showingTasks; }
    bool hasOpenReminders() const;
    bool showsTaskList() const { return m_showingTasks && hasOpenReminders(); }
    KeyedListModel *taskRows() const { return m_taskRows; }
    double taskListHeight() const;
    KeyedListModel *runningTargets() const { return m_runningTargets; }
    // A reminder is picked when a target equals its trimmed title, letter case aside.
    bool isPicked(const QString &title) const;

    // The view came on screen: starts the reminders store if its folder is usable (never asks).
    Q_INVOKABLE void appear();
    Q_INVOKABLE void choosePreset(int minutes);
    // Adds a trimmed, new (letter case aside) target while fewer than five exist.
    Q_INVOKABLE bool stage(const QString &text);
    // Return or the plus button: stage the draft, then empty it whatever happened.
    Q_INVOKABLE void add();
    Q_INVOKABLE void removeTarget(const QString &target);
    Q_INVOKABLE void toggleTask(const QString &title);
    Q_INVOKABLE void toggleTasks();
    // "Start Focus" in Pomodoro mode, "Start" otherwise (nothing while the length is 0).
    Q_INVOKABLE void start();

Q_SIGNALS:
    void timerChanged();
    void remindersChanged();
    void modeChanged();
    void hoursChanged();
    void minutesChanged();
    void secondsChanged();
    void customSecondsChanged();
    void durationTextChanged();
    void durationPixelSizeChanged();
    void startEnabledChanged();
    void focusTargetsChanged();
    void draftChanged();
    void showsAddButtonChanged();
    void showsLimitHintChanged();
    void showingTasksChanged();
    void hasOpenRemindersChanged();
    void showsTaskListChanged();
    void taskListHeightChanged();

private:
    struct TaskRow {
        RemindersStore::Reminder reminder;
        bool picked;
        bool enabled;
    };
    struct Target {
        QString text;
        bool ticked;
    };

    void setLength(int hours, int minutes, int seconds);
    void setFocusTargets(const QStringList &targets);
    void setShowingTasks(bool showing);
    void runEnded();
    void refreshTasks();
    void refreshRunning();

    QPointer<TimerManager> m_timer;
    QPointer<RemindersStore> m_reminders;
    QList<QMetaObject::Connection> m_timerConnections;
    QList<QMetaObject::Connection> m_reminderConnections;
    Mode m_mode = Mode::Pomodoro;
    int m_hours = 0;
    int m_minutes = 5;
    int m_seconds = 0;
    QStringList m_focusTargets;
    QString m_draft;
    bool m_showingTasks = false;
    bool m_hasOpenReminders = false;
    double m_taskListHeight = 0;
    KeyedList<Preset> *m_presets;
    KeyedList<QString> *m_chips;
    KeyedList<TaskRow> *m_taskRows;
    KeyedList<Target> *m_runningTargets;
};
