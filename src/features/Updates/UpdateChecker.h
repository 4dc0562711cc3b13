#pragma once

#include "AppFeature.h"
#include "FeatureRegistry.h"
#include "UpdateCardLook.h"
#include "UpdaterController.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

class UrlOpener;

// The program's one model of the software-update state, for the Settings card and the open
// panel's header. It is its controller's delegate: every check's outcome lands here (from any
// thread; the status changes on the main thread). Without a controller (a build that names no
// release feed) nothing is ever checked and the status stays idle.
class UpdateChecker : public QObject, public AppFeature, public UpdaterDelegate {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(UpdateStatusEnum::UpdateStatus status READ statusKind NOTIFY statusChanged)
    // The version on offer while `available` or after, else empty.
    Q_PROPERTY(QString statusDetail READ statusDetail NOTIFY statusChanged)
    Q_PROPERTY(bool offersUpdate READ offersUpdate NOTIFY statusChanged)
    Q_PROPERTY(QString currentVersion READ currentVersion CONSTANT)
    Q_PROPERTY(UpdateCardLook card READ card NOTIFY statusChanged)
    // Why "Release Notes" did not open in the browser, with the link; empty when it opened.
    Q_PROPERTY(QString openProblem READ openProblem NOTIFY openProblemChanged)

public:
    struct Status {
        using Kind = UpdateStatus;

        Kind kind = Kind::Idle;
        QString version;
        QUrl releaseNotes;

        static Status available(const QString &version, const QUrl &releaseNotes = {})
        {
            return {Kind::Available, version, releaseNotes};
        }
        static Status idle() { return {}; }
        static Status checking() { return {Kind::Checking, {}, {}}; }
        static Status upToDate() { return {Kind::UpToDate, {}, {}}; }
        static Status updating() { return {Kind::Updating, {}, {}}; }

        // The header offers its update button while an update is on offer or being installed.
        bool offersUpdate() const { return kind == Kind::Available || kind == Kind::Updating; }

        bool operator==(const Status &) const = default;
    };

    // `controller` may be null: no checks, no "Check".
    UpdateChecker(std::unique_ptr<UpdaterController> controller, UrlOpener &opener, QObject *parent = nullptr);
    ~UpdateChecker() override;

    static UpdateChecker *create(QQmlEngine *engine, QJSEngine *)
    {
        return FeatureRegistry::singleton<UpdateChecker>(engine);
    }

    // The version this build was made as (the project's version); "0" when it has none.
    static QString installedVersion();

    Status status() const { return m_status; }
    UpdateStatus statusKind() const { return m_status.kind; }
    QString statusDetail() const { return m_status.version; }
    bool offersUpdate() const { return m_status.offersUpdate(); }
    QString currentVersion() const { return installedVersion(); }
    UpdateCardLook card() const;
    bool hasController() const { return m_controller != nullptr; }

    void start() override;

    // The card's "Check" and refresh: a check, shown as `checking`; nothing without a controller.
    Q_INVOKABLE void check();
    // The card's "Update Now": only with a controller that installs; nothing otherwise, so
    // `updating` never waits for an outcome that cannot come.
    Q_INVOKABLE void updateNow();
    // The card's "Release Notes": the offered release's page, http or https only.
    Q_INVOKABLE void openReleaseNotes();
    QString openProblem() const { return m_openProblem; }
    // Where the progress bar's segment starts (IndeterminateBar::offset).
    Q_INVOKABLE double barOffset(double time, double width) const { return IndeterminateBar::offset(time, width); }

    // The controller's outcomes, from any thread.
    void updaterFoundValidUpdate(const UpdateItem &item) override;
    void updaterFoundNoUpdate() override;
    void updaterAbortedCheck() override;

Q_SIGNALS:
    // Also for a status equal to the one before: every outcome is news to the card.
    void statusChanged();
    void openProblemChanged();

private:
    void setStatus(const Status &status);
    template <typename F>
    void onMainThread(F &&work);

    std::unique_ptr<UpdaterController> m_controller;
    UrlOpener &m_opener;
    Status m_status;
    QString m_openProblem;
};

Q_DECLARE_METATYPE(UpdateChecker::Status)
