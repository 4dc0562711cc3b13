#pragma once

#include <QObject>

class QJSEngine;
class QQmlEngine;

// The process-wide integration settings; nothing is configured until the integrations are wired in.
class IntegrationsStore : public QObject {
    Q_OBJECT
public:
    static IntegrationsStore &shared();
    static IntegrationsStore *create(QQmlEngine *, QJSEngine *);

private:
    IntegrationsStore() = default;
};
