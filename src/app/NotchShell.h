#pragma once

#include <QObject>
#include <memory>

class WindowManager;

// Stands the notch panels up with every service the views need, for as long as the
// application delegate does not build them itself.
class NotchShell : public QObject {
    Q_OBJECT
public:
    NotchShell();
    ~NotchShell() override;

    void start();
    WindowManager &windowManager() const;

private:
    struct Parts;
    std::unique_ptr<Parts> m;
};
