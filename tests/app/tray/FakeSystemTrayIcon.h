#pragma once

#include "SystemTrayIcon.h"

#include <functional>

// An X system tray the test starts and stops; it remembers whether the icon was wanted there.
class FakeSystemTrayIcon final : public SystemTrayIcon {
    Q_OBJECT
public:
    bool hasManager() const override { return m_manager; }
    void setShown(bool shown) override
    {
        m_shown = shown;
        if (onShown)
            onShown(shown);
    }
    bool isShown() const override { return m_shown; }
    void setIcon(const QIcon &icon, const QColor &ground) override
    {
        this->icon = icon;
        this->ground = ground;
    }
    void setManager(bool present)
    {
        m_manager = present;
        Q_EMIT managerChanged(present);
    }

    std::function<void(bool)> onShown;
    QIcon icon;
    QColor ground;

private:
    bool m_manager = false;
    bool m_shown = false;
};
