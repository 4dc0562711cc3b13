#pragma once

#include "DueChoice.h"
#include "RemindersStore.h"
#include "Scheduler.h"

#include <QColor>
#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QTimeZone>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

class Clock;

// The add bar and what the next task takes: the typed title, the chosen list and due date (the
// details card's chips choose them), whether the details card is open, and the red flash of a
// change the store refused, which whichever bar shows carries. Main thread only.
class TasksAddBarState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by TasksSegmentState")
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY draftChanged)
    Q_PROPERTY(QString addList READ addListText NOTIFY addListChanged)
    Q_PROPERTY(int addDue READ addDue NOTIFY addDueChanged)
    Q_PROPERTY(bool pickingDetails READ pickingDetails NOTIFY pickingDetailsChanged)
    Q_PROPERTY(bool addFailed READ addFailed NOTIFY addFailedChanged)
    Q_PROPERTY(bool barEnabled READ barEnabled NOTIFY barEnabledChanged)
    // Derived.
    Q_PROPERTY(QString detailsSummary READ detailsSummary NOTIFY summaryChanged)
    Q_PROPERTY(QColor detailsDotColor READ detailsDotColor NOTIFY summaryChanged)
    Q_PROPERTY(QString customDueLabel READ customDueLabel NOTIFY summaryChanged)
    Q_PROPERTY(QVariantList listChips READ listChips NOTIFY listChipsChanged)
    Q_PROPERTY(QVariantList dueChips READ dueChips NOTIFY dueChipsChanged)

public:
    static constexpr double addFailureFlash = 2.2;

    TasksAddBarState(Scheduler &scheduler, const Clock &clock, QTimeZone zone, QLocale locale,
                     QObject *parent = nullptr);
    ~TasksAddBarState() override;

    void setStore(RemindersStore *store);

    QString draft() const { return m_draft; }
    void setDraft(const QString &draft);
    const std::optional<QString> &addList() const { return m_addList; }
    QString addListText() const { return m_addList.value_or(QString()); }
    void setAddList(const std::optional<QString> &list);
    int addDue() const { return int(m_addDue); }
    DueChoice::Case addDueChoice() const { return m_addDue; }
    const std::optional<QDateTime> &customDue() const { return m_customDue; }
    // The custom due page's date becomes the due date.
    void chooseCustomDue(const QDateTime &due);
    bool pickingDetails() const { return m_pickingDetails; }
    bool addFailed() const { return m_addFailed; }
    bool barEnabled() const;

    // The chosen list, else the default one's title, then " · " and the due choice's text unless
    // it is None.
    QString detailsSummary() const;
    QColor detailsDotColor() const
    {
        return listColor(m_addList || !defaultListExists() ? m_addList : std::optional(defaultListTitle()));
    }
    QString customDueLabel() const;
    // The dot of a list: none tertiary, else its group's colour, else its accent.
    QColor listColor(const std::optional<QString> &name) const;
    // {title, label, inbox, deletable, selected, color, toolTip}: the default list first ("inbox":
    // chosen, no list is named; labelled RemindersStore::defaultListTitle), then one per other list.
    QVariantList listChips() const;
    QString defaultListTitle() const;
    // {choice, label, selected, toolTip} per due choice.
    QVariantList dueChips() const;

    Q_INVOKABLE void commit();
    Q_INVOKABLE void toggleDetails();
    Q_INVOKABLE void selectList(const QString &title, bool inbox);
    // Custom asks for the custom due page (customDueAsked) and keeps the choice until it is set.
    Q_INVOKABLE void chooseDue(int choice);
    void flashAddFailure();

Q_SIGNALS:
    void draftChanged();
    void addListChanged();
    void addDueChanged();
    void pickingDetailsChanged();
    void addFailedChanged();
    void barEnabledChanged();
    void summaryChanged();
    void listChipsChanged();
    void dueChipsChanged();
    void customDueAsked();

private:
    // A task that never landed, kept by the store, comes back to this bar, which flashes, when
    // nothing is typed here (as it shows, as it empties, or as one comes): what the user types is
    // never joined to it, and it waits meanwhile.
    void takeGivenBack();
    // Before the bar goes (or changes stores): a task it took back and still shows as it came
    // goes back to the store, first in line, for the next bar.
    void letGoOfGivenBack();
    void setAddDue(DueChoice::Case choice);
    void setCustomDueValue(const std::optional<QDateTime> &due);
    void setPickingDetails(bool picking);
    void setAddFailed(bool failed);
    void storeRemindersChanged();
    bool defaultListExists() const;

    QPointer<RemindersStore> m_store;
    Scheduler &m_scheduler;
    const Clock &m_clock;
    QTimeZone m_zone;
    QLocale m_locale;

    QString m_draft;
    std::optional<QString> m_addList;
    DueChoice::Case m_addDue = DueChoice::None;
    std::optional<QDateTime> m_customDue;
    bool m_pickingDetails = false;
    bool m_addFailed = false;
    // The title of the task taken back from the store, while the draft is still that.
    std::optional<QString> m_takenBack;
    // Each failure schedules its own reset; none is cancelled (the first reset ends the flash).
    std::vector<TaskHandle> m_flashResets;
};
