#pragma once

#include "RemindersStore.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimeZone>
#include <QtQml/qqmlregistration.h>
#include <optional>

class Clock;
class TasksAddBarState;
class TasksNewListState;

// The card below the add bar, one page at a time: the list and due chips while the details are
// open, the custom due page (its draft date and first day) or the confirmation before a list is
// deleted; none while the new-list bar shows. What a page sets goes to the add bar. Main
// thread only.
class TasksCardState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by TasksSegmentState")
    Q_PROPERTY(int card READ cardInt NOTIFY cardChanged)
    Q_PROPERTY(bool pickingCustomDue READ pickingCustomDue NOTIFY pickingCustomDueChanged)
    Q_PROPERTY(QDateTime customDueDraft READ customDueDraft WRITE setCustomDueDraft NOTIFY customDueDraftChanged)
    // The first day the custom due picker offers: today by the state's clock, read as it opens
    // (a view never reads the wall clock itself).
    Q_PROPERTY(QDateTime customDueEarliest READ customDueEarliest NOTIFY pickingCustomDueChanged)
    Q_PROPERTY(QString deletingList READ deletingListText NOTIFY deletingListChanged)
    Q_PROPERTY(QString deleteConfirmText READ deleteConfirmText NOTIFY deletingListChanged)

public:
    enum class Card { Hidden, DeleteConfirm, CustomDue, Rows };
    Q_ENUM(Card)

    TasksCardState(TasksAddBarState &addBar, const TasksNewListState &newList, const Clock &clock, QTimeZone zone,
                   QObject *parent = nullptr);
    ~TasksCardState() override;

    void setStore(RemindersStore *store) { m_store = store; }

    Card card() const;
    int cardInt() const { return int(card()); }
    bool pickingCustomDue() const { return m_pickingCustomDue; }
    QDateTime customDueDraft() const { return m_customDueDraft; }
    void setCustomDueDraft(const QDateTime &date);
    QDateTime customDueEarliest() const;
    const std::optional<QString> &deletingList() const { return m_deletingList; }
    QString deletingListText() const { return m_deletingList.value_or(QString()); }
    QString deleteConfirmText() const;

    // The custom due page starts on the date set before, else tomorrow's.
    Q_INVOKABLE void openCustomDue();
    Q_INVOKABLE void setCustomDue();
    Q_INVOKABLE void closeCustomDue();
    Q_INVOKABLE void askDeleteList(const QString &title);
    Q_INVOKABLE void cancelDeleteList();
    Q_INVOKABLE void confirmDeleteList();
    // Escape on the card: one page back (the confirmation or the custom due page to the page
    // before it), and from the chips the card closes; the panel under it stays.
    Q_INVOKABLE void back();

Q_SIGNALS:
    void cardChanged();
    void pickingCustomDueChanged();
    void customDueDraftChanged();
    void deletingListChanged();

private:
    void setPickingCustomDue(bool picking);
    void setDeletingList(const std::optional<QString> &title);

    QPointer<RemindersStore> m_store;
    TasksAddBarState &m_addBar;
    const TasksNewListState &m_newList;
    const Clock &m_clock;
    QTimeZone m_zone;

    bool m_pickingCustomDue = false;
    QDateTime m_customDueDraft;
    std::optional<QString> m_deletingList;
};
