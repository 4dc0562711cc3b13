#pragma once

#include "FeatureRegistry.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

// The software-update status that the open panel's header and the Settings module show. The
// updates feature drives it; until then it stays idle.
class UpdateChecker : public QObject {
    Q_OBJECT
    // Status::Kind as an int (QML enum values must start upper case).
    Q_PROPERTY(int statusKind READ statusKind NOTIFY statusChanged)
    // The version on offer while `available`, the failure text while `failed`, else empty.
    Q_PROPERTY(QString statusDetail READ statusDetail NOTIFY statusChanged)
    Q_PROPERTY(bool offersUpdate READ offersUpdate NOTIFY statusChanged)

public:
    struct Status {
        enum class Kind { available, failed, idle, checking, upToDate, updating };

        Kind kind = Kind::idle;
        QString detail;

        static Status available(const QString &version) { return {Kind::available, version}; }
        static Status failed(const QString &message) { return {Kind::failed, message}; }
        static Status idle() { return {}; }
        static Status checking() { return {Kind::checking, {}}; }
        static Status upToDate() { return {Kind::upToDate, {}}; }
        static Status updating() { return {Kind::updating, {}}; }

        // The header offers its update button while an update is on offer or being installed.
        bool offersUpdate() const { return kind == Kind::available || kind == Kind::updating; }

        bool operator==(const Status &) const = default;
    };

    explicit UpdateChecker(QObject *parent = nullptr);
    ~UpdateChecker() override;

    Status status() const { return m_status; }
    // Emits statusChanged() only for a different status.
    void setStatus(const Status &status);

    int statusKind() const { return int(m_status.kind); }
    QString statusDetail() const { return m_status.detail; }
    bool offersUpdate() const { return m_status.offersUpdate(); }

Q_SIGNALS:
    void statusChanged();

private:
    Status m_status;
};

Q_DECLARE_METATYPE(UpdateChecker::Status)

// The views' UpdateChecker: the engine's installed one (QML would otherwise build its own).
struct UpdateCheckerQml {
    Q_GADGET
    QML_FOREIGN(UpdateChecker)
    QML_NAMED_ELEMENT(UpdateChecker)
    QML_SINGLETON

public:
    static UpdateChecker *create(QQmlEngine *engine, QJSEngine *) { return FeatureRegistry::foreignSingleton<UpdateChecker>(engine); }
};
