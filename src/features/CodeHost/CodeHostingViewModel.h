#pragma once

#include "CodeHostMonitor.h"
#include "CodeHostService.h"
#include "KeyedListModel.h"
#include "NotchViewModel.h"
#include "TakesFeatures.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

// What the code-hosting module shows: the content for the monitor's state and list, the
// header's count, the rows with their CI badges, and the buttons' actions. Lives while the
// module is on screen, with its own monitor; its loop runs while `shown`.
class CodeHostingViewModel : public QObject, public TakesFeatures<CodeHostingViewModel> {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(CodeHostService *service READ service NOTIFY serviceChanged)
    Q_PROPERTY(NotchViewModel *vm READ vm WRITE setVm NOTIFY vmChanged)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(Content content READ content NOTIFY contentChanged)
    // undefined unless idle with rows.
    Q_PROPERTY(QVariant count READ count NOTIFY contentChanged)
    Q_PROPERTY(QString messageTitle READ messageTitle NOTIFY contentChanged)
    Q_PROPERTY(QString messageSubtitle READ messageSubtitle NOTIFY contentChanged)
    Q_PROPERTY(QString messageButton READ messageButton NOTIFY contentChanged)
    // Rows: title, detail ("#12 · author · owner/name"), badge (`Badge`), url.
    Q_PROPERTY(KeyedListModel *rows READ rows CONSTANT)
    // Why the last row did not open in the browser, with its link; empty when it opened.
    Q_PROPERTY(QString openProblem READ openProblem NOTIFY openProblemChanged)

public:
    enum class Content { Spinner, NeedsToken, Error, List, AllClear, KeyringLocked, KeyringUnavailable };
    Q_ENUM(Content)
    enum class Badge { None, Running, Passed, Failed };
    Q_ENUM(Badge)

    explicit CodeHostingViewModel(QObject *parent = nullptr);
    ~CodeHostingViewModel() override;

    static Content contentFor(const CodeHostMonitor::LoadState &state, bool hasRows);
    static Badge badgeFor(CodeHostMonitor::CIState ci);
    static QString detailLine(const CodeHostMonitor::PR &pr);

    CodeHostService *service() const { return m_service; }
    QString openProblem() const { return m_openProblem; }
    void takeFeatures(FeatureRegistry &features);
    void setService(CodeHostService *service);
    NotchViewModel *vm() const { return m_vm; }
    void setVm(NotchViewModel *vm);
    bool shown() const { return m_shown; }
    void setShown(bool shown);
    CodeHostMonitor *monitor() const { return m_monitor.get(); }

    Content content() const;
    QVariant count() const;
    QString messageTitle() const;
    QString messageSubtitle() const;
    QString messageButton() const;
    KeyedListModel *rows() const { return m_rows; }

    // The header's button: at once. The error screen's "Retry": unforced.
    Q_INVOKABLE void refreshNow();
    Q_INVOKABLE void retry();
    // "Open Settings → Integrations".
    Q_INVOKABLE void openSettings();
    // The message screen's button: Settings without a token, an unlock (a forced refresh, so the
    // desktop prompts) for a locked keyring, else a retry.
    Q_INVOKABLE void pressMessageButton();
    Q_INVOKABLE void openRow(int row);

Q_SIGNALS:
    void openProblemChanged();
    void serviceChanged();
    void vmChanged();
    void shownChanged();
    void contentChanged();

private:
    void follow();
    void onPrs();

    QPointer<CodeHostService> m_service;
    QString m_openProblem;
    QPointer<NotchViewModel> m_vm;
    bool m_shown = false;
    std::unique_ptr<CodeHostMonitor> m_monitor;
    KeyedList<CodeHostMonitor::PR> *m_rows;
};
