#pragma once

#include <QString>
#include <QStringList>

// What the HUD's wing views show, decided here so the views only draw.
namespace HUDFlashes {

// The level bar of a level notice is this wide (pixels).
constexpr double levelBarLength = 44;
// ... and its fill never shorter than this, so a muted or silent level still shows a stub.
constexpr double levelBarMinimum = 3;

// Fill of the level bar: the level (limited to 0...1; not-a-number as 0) of the bar's length,
// never less than the minimum.
double levelBarFill(double level);

// The battery symbol: the bolt while plugged in, else the level band (85, 60, 35, 12 percent).
QString batterySymbol(int percent, bool pluggedIn);
// "80%".
QString percentText(int percent);

// Speaker with sound waves, silent speaker, sun (24 x 24 line icons).
QStringList speakerWithWaves();
QStringList silentSpeaker();
QStringList sun();

}
