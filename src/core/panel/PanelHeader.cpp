/*
 * Derives the header's visible controls and its measurements from plain inputs, without keeping
 * state.
 */
#include "PanelHeader.h"

#include <algorithm>

PanelHeader::Controls PanelHeader::controls(const Inputs &inputs)
{
    Controls c;
    c.profilePill = inputs.tab == NotchTab::Dashboard;
    c.battery = inputs.batteryPercent.has_value();
    // Without a battery the plug stays hidden even on AC power.
    c.plug = c.battery && (inputs.isCharging || inputs.onACPower);
    if (c.battery)
        c.batteryText = QString::number(*inputs.batteryPercent) + QLatin1Char('%');
    c.update = inputs.offersUpdate;
    c.settingsOn = inputs.tab == NotchTab::Settings;
    return c;
}

double PanelHeader::height(double notchHeight)
{
    // The floor applies before the 4 is added: a notch height of 0 gives 34, one of 38 gives 42.
    return std::max(notchHeight, 30.0) + 4;
}

double PanelHeader::middleGap(bool hasPhysicalNotch, double notchWidth)
{
    return hasPhysicalNotch ? notchWidth : 16;
}
