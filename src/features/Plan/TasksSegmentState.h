#pragma once

#include "RemindersStore.h"
#include "Scheduler.h"
#include "TakesFeatures.h"
#include "TasksAddBarState.h"
#include "TasksCardState.h"
#include "TasksListState.h"
#include "TasksNewListState.h"
#include "TasksTrashState.h"

#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QTimeZone>
#include <QtQml/qqmlregistration.h>

class Clock;

// The tasks view's state, one part per part of the screen: the add bar, the new-list bar, the
// card below them, the list and the trash. The view makes one per visit (QML:
// `TasksSegmentState {}`, the reminders store taken from its engine); the store set here is the one every part
// works on, and every change goes to it, whose published values the view redraws from. Main
// thread only.
class TasksSegmentState : public QObject, public TakesFeatures<TasksSegmentState> {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(RemindersStore *store READ store NOTIFY storeChanged)
    Q_PROPERTY(TasksAddBarState *addBar READ addBar CONSTANT)
    Q_PROPERTY(TasksNewListState *newList READ newList CONSTANT)
    Q_PROPERTY(TasksCardState *cards READ cards CONSTANT)
    Q_PROPERTY(TasksListState *taskList READ taskList CONSTANT)
    Q_PROPERTY(TasksTrashState *trash READ trash CONSTANT)

public:
    // QML's: the default time source (FrameTicker's) and the system zone and locale.
    explicit TasksSegmentState(QObject *parent = nullptr);
    TasksSegmentState(RemindersStore *store, Scheduler &scheduler, const Clock &clock, QTimeZone zone,
                      QLocale locale = QLocale(), QObject *parent = nullptr);
    ~TasksSegmentState() override;

    RemindersStore *store() const { return m_store; }
    void setStore(RemindersStore *store);
    void takeFeatures(FeatureRegistry &features) { setStore(features.get<RemindersStore>()); }

    TasksAddBarState *addBar() { return &m_addBar; }
    TasksNewListState *newList() { return &m_newList; }
    TasksCardState *cards() { return &m_cards; }
    TasksListState *taskList() { return &m_list; }
    TasksTrashState *trash() { return &m_trash; }

    Q_INVOKABLE void start();

Q_SIGNALS:
    void storeChanged();

private:
    QPointer<RemindersStore> m_store;
    TasksAddBarState m_addBar;
    TasksNewListState m_newList;
    TasksCardState m_cards;
    TasksListState m_list;
    TasksTrashState m_trash;
};
