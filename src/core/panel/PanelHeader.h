#pragma once

#include "NotchTab.h"

#include <QString>
#include <optional>

// What the open panel's header shows, decided from the models it reads.
namespace PanelHeader {

struct Inputs {
    NotchTab tab = NotchTab::Dashboard;
    std::optional<int> batteryPercent;
    bool isCharging = false;
    bool onACPower = false;
    // The update checker offers an update (one is available or being installed).
    bool offersUpdate = false;
};

struct Controls {
    // The profile pill follows the title only on the dashboard.
    bool profilePill = false;
    // Battery level: shown only with an internal battery; the plug while charging or on AC.
    bool battery = false;
    bool plug = false;
    QString batteryText;
    bool update = false;
    // The Settings button is drawn on exactly while the Settings module shows.
    bool settingsOn = false;

    bool operator==(const Controls &) const = default;
};

Controls controls(const Inputs &inputs);

// Header row height: never lower than 34, else the notch height plus 4.
double height(double notchHeight);
// Minimum gap between the title and the controls: clear of a physical notch, else 16.
double middleGap(bool hasPhysicalNotch, double notchWidth);

}
