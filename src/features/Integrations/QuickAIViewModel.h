#pragma once

#include "KeyedListModel.h"
#include "NotchViewModel.h"
#include "QuickAIService.h"
#include "Scheduler.h"
#include "TakesFeatures.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <vector>

// One of the seven actions: a fixed system prompt under a chip.
struct QuickAIAction {
    QString id;
    QString title;
    QString system;
    friend bool operator==(const QuickAIAction &, const QuickAIAction &) = default;
    static const QList<QuickAIAction> &all();
};

// The Quick AI module's state while it is on screen: the input, the action running, the last
// reply or error, the Copy label, and the chips' looks. One request at a time; nothing cancels it.
class QuickAIViewModel : public QObject, public TakesFeatures<QuickAIViewModel> {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QuickAIService *service READ service NOTIFY serviceChanged)
    Q_PROPERTY(NotchViewModel *vm READ vm WRITE setVm NOTIFY vmChanged)
    // Set when the view comes on screen (an empty input takes the clipboard's text).
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(bool hasLLM READ hasLLM NOTIFY hasLLMChanged)
    // What the module shows: the workspace, the setup prompt, or that the keyring has not
    // answered yet (so whether a model is set up is not known).
    Q_PROPERTY(Page page READ page NOTIFY hasLLMChanged)
    Q_PROPERTY(QString input READ input WRITE setInput NOTIFY inputChanged)
    // The running action's id, "" while idle.
    Q_PROPERTY(QString running READ running NOTIFY runningChanged)
    Q_PROPERTY(QString result READ result NOTIFY resultChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY resultChanged)
    Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)
    // What the result pane says, and how (`Pane`).
    Q_PROPERTY(QString paneText READ paneText NOTIFY resultChanged)
    Q_PROPERTY(Pane pane READ pane NOTIFY resultChanged)
    Q_PROPERTY(bool showsCopy READ showsCopy NOTIFY resultChanged)
    // Over the workspace while the keyring is locked: that it is, that its prompt is waiting
    // for an answer, or that it stayed locked; "" while it is open.
    Q_PROPERTY(QString keyringNote READ keyringNote NOTIFY hasLLMChanged)
    Q_PROPERTY(bool showsUnlock READ showsUnlock NOTIFY hasLLMChanged)
    // While a keyring prompt we raised may be up: the module holds the panel open behind it.
    Q_PROPERTY(bool holdsPanel READ holdsPanel NOTIFY hasLLMChanged)
    // Chips: actionId, title, canRun, running (spinner and accent), dimmed (tertiary label).
    Q_PROPERTY(KeyedListModel *chips READ chips CONSTANT)

public:
    enum class Pane { Placeholder, Result, Error };
    Q_ENUM(Pane)
    enum class Page { Workspace, Setup, WaitingForKeyring };
    Q_ENUM(Page)
    static constexpr double copiedFor = 1.4;

    explicit QuickAIViewModel(QObject *parent = nullptr);
    ~QuickAIViewModel() override;

    QuickAIService *service() const { return m_service; }
    void takeFeatures(FeatureRegistry &features);
    void setService(QuickAIService *service);
    NotchViewModel *vm() const { return m_vm; }
    void setVm(NotchViewModel *vm);
    bool shown() const { return m_shown; }
    void setShown(bool shown);

    bool hasLLM() const;
    Page page() const;
    QString input() const { return m_input; }
    void setInput(const QString &input);
    QString running() const { return m_running; }
    QString result() const { return m_result; }
    QString errorText() const { return m_error; }
    bool copied() const { return m_copied; }
    QString paneText() const;
    Pane pane() const;
    bool showsCopy() const { return !m_result.isEmpty() && m_error.isEmpty(); }
    bool chipsEnabled() const;
    QString keyringNote() const;
    bool showsUnlock() const;
    bool holdsPanel() const;
    KeyedListModel *chips() const { return m_chips; }

    Q_INVOKABLE void run(const QString &actionId);
    Q_INVOKABLE void copy();
    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void unlock();

Q_SIGNALS:
    void serviceChanged();
    void vmChanged();
    void shownChanged();
    void hasLLMChanged();
    void inputChanged();
    void runningChanged();
    void resultChanged();
    void copiedChanged();

private:
    struct Chip {
        QuickAIAction action;
        bool enabled;
        bool running;
        bool dimmed;
    };
    void pasteIfEmpty();
    void updateChips();
    void setCopied(bool copied);

    QPointer<QuickAIService> m_service;
    QPointer<NotchViewModel> m_vm;
    QMetaObject::Connection m_storeConnection;
    QMetaObject::Connection m_promptConnection;
    bool m_shown = false;
    QString m_input;
    QString m_running;
    QString m_result;
    QString m_error;
    bool m_copied = false;
    // Every press schedules its own reset; none cancels another.
    std::vector<TaskHandle> m_copyResets;
    KeyedList<Chip> *m_chips;
};
