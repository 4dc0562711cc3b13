#pragma once

#include "AgentRecords.h"
#include "design/Motion.h"
#include "TakesFeatures.h"

#include <optional>

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class AgentMonitor;

// What the Dev hub's agents module decides: the status badge, the approvals switch and its
// texts, and the hint shown when an answer could not be typed. Lives as long as the module is
// on screen; every action is a call on the monitor or the hook installer.
class DeveloperViewState : public QObject, public TakesFeatures<DeveloperViewState> {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(AgentMonitor *monitor READ monitor NOTIFY monitorChanged)

    Q_PROPERTY(bool hasBadge READ hasBadge NOTIFY listsChanged)
    // The status dot's kind (`Looks.DotKind`): waiting, running or idle.
    Q_PROPERTY(int badgeKind READ badgeKindValue NOTIFY listsChanged)
    Q_PROPERTY(QString badgeText READ badgeText NOTIFY listsChanged)
    Q_PROPERTY(QColor badgeTint READ badgeTint NOTIFY listsChanged)
    Q_PROPERTY(QColor badgeTextColor READ badgeTextColor NOTIFY listsChanged)
    Q_PROPERTY(double badgeFillOpacity READ badgeFillOpacity NOTIFY listsChanged)
    Q_PROPERTY(bool showsEmptyState READ showsEmptyState NOTIFY listsChanged)

    Q_PROPERTY(bool approvalsInstalled READ approvalsInstalled NOTIFY switchChanged)
    Q_PROPERTY(bool installFailed READ installFailed NOTIFY switchChanged)
    Q_PROPERTY(QString cardTitle READ cardTitle NOTIFY switchChanged)
    Q_PROPERTY(QString cardSubtitle READ cardSubtitle NOTIFY switchChanged)
    Q_PROPERTY(QString switchHelp READ switchHelp NOTIFY switchChanged)
    Q_PROPERTY(QString switchLabel READ switchLabel NOTIFY switchChanged)

    Q_PROPERTY(bool hintVisible READ hintVisible NOTIFY hintChanged)
    Q_PROPERTY(QString hintTitle READ hintTitle CONSTANT)
    Q_PROPERTY(QString hintText READ hintText NOTIFY hintChanged)
    Q_PROPERTY(bool canTypeAnswers READ canTypeAnswers NOTIFY monitorChanged)

public:
    struct Badge {
        std::optional<StatusDot::Kind> kind; // none: no badge
        QString text;
        friend bool operator==(const Badge &, const Badge &) = default;
    };
    static Badge badge(const QList<AgentSession> &sessions, const QList<PendingApproval> &pending);

    explicit DeveloperViewState(QObject *parent = nullptr);

    AgentMonitor *monitor() const { return m_monitor; }
    void takeFeatures(FeatureRegistry &features);
    void setMonitor(AgentMonitor *monitor);

    bool hasBadge() const { return currentBadge().kind.has_value(); }
    StatusDot::Kind badgeKind() const { return currentBadge().kind.value_or(StatusDot::Kind::idle); }
    int badgeKindValue() const { return int(badgeKind()); }
    QString badgeText() const { return currentBadge().text; }
    QColor badgeTint() const;
    QColor badgeTextColor() const;
    double badgeFillOpacity() const;
    bool showsEmptyState() const;

    // As the monitor last saw the agent's settings (a look, or a switch's outcome).
    bool approvalsInstalled() const;
    bool installFailed() const { return m_installFailed; }
    QString cardTitle() const;
    QString cardSubtitle() const;
    QString switchHelp() const;
    QString switchLabel() const;

    bool hintVisible() const { return !hintText().isEmpty(); }
    QString hintTitle() const;
    QString hintText() const;
    bool canTypeAnswers() const;

    // The module came on screen: the monitor resumes if it is not running, and the switch shows
    // the hook as the agent's settings hold it now, once the monitor has looked (off the main
    // thread); until then, as last seen.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void toggleApprovals();

Q_SIGNALS:
    void monitorChanged();
    void listsChanged();
    void switchChanged();
    void hintChanged();

private:
    Badge currentBadge() const;
    void approvalsSettled(bool on, bool written);

    QPointer<AgentMonitor> m_monitor;
    QList<QMetaObject::Connection> m_connections;
    bool m_installFailed = false;
};
