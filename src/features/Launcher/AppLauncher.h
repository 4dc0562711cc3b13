#pragma once

#include <QObject>

// The launcher module's own model, made anew for each visit of its tab. Until application
// discovery is wired in it finds no applications.
class AppLauncher : public QObject {
    Q_OBJECT
public:
    explicit AppLauncher(QObject *parent = nullptr);
    ~AppLauncher() override;
};
