#pragma once

#include "RemindersStore.h"
#include "Scheduler.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class TasksAddBarState;

// The new-list bar, shown in the add bar's place: the typed name, when Create may be pressed,
// and the name field's focus once the bar shows. A list made becomes the add bar's list; a
// refused one flashes the bar. Main thread only.
class TasksNewListState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by TasksSegmentState")
    Q_PROPERTY(bool creatingList READ creatingList NOTIFY creatingListChanged)
    Q_PROPERTY(QString newListName READ newListName WRITE setNewListName NOTIFY newListNameChanged)
    Q_PROPERTY(bool listFieldFocused READ listFieldFocused WRITE setListFieldFocused NOTIFY listFieldFocusedChanged)
    Q_PROPERTY(bool createEnabled READ createEnabled NOTIFY newListNameChanged)

public:
    static constexpr double listFieldFocusDelay = 0.05;

    TasksNewListState(TasksAddBarState &addBar, Scheduler &scheduler, QObject *parent = nullptr);
    ~TasksNewListState() override;

    void setStore(RemindersStore *store) { m_store = store; }

    bool creatingList() const { return m_creatingList; }
    QString newListName() const { return m_newListName; }
    void setNewListName(const QString &name);
    bool listFieldFocused() const { return m_listFieldFocused; }
    void setListFieldFocused(bool focused);
    bool createEnabled() const;

    Q_INVOKABLE void startNewList();
    Q_INVOKABLE void cancelNewList();
    Q_INVOKABLE void commitNewList();

Q_SIGNALS:
    void creatingListChanged();
    void newListNameChanged();
    void listFieldFocusedChanged();

private:
    void setCreatingList(bool creating);

    QPointer<RemindersStore> m_store;
    TasksAddBarState &m_addBar;
    Scheduler &m_scheduler;
    bool m_creatingList = false;
    QString m_newListName;
    bool m_listFieldFocused = false;
    TaskHandle m_focusWork;
};
