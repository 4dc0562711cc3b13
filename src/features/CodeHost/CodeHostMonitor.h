#pragma once

#include <QObject>

// The code-hosting module's pull-request model, made anew for each visit of its tab. Until
// the code-hosting client is wired in it lists nothing and makes no requests.
class CodeHostMonitor : public QObject {
    Q_OBJECT
public:
    explicit CodeHostMonitor(QObject *parent = nullptr);
    ~CodeHostMonitor() override;
};
