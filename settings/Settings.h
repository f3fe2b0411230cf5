// The user's preferences: where the list window stands, its column widths, the fly delay and
// the compass colours, kept in "config.cfg" in the module's folder.
#pragma once
#include <windows.h>

// A Windows colour value, 0x00BBGGRR.
typedef DWORD Colour;

struct Settings {
    RECT windowRect;
    LONG nameColumnWidth;
    LONG coordsColumnWidth;
    DWORD flyDelay;
    Colour compassColour;
    Colour compassBorderColour;
    Colour needleColour;
    Colour needleBorderColour;
    Colour distanceColour;
    Colour distanceShadowColour;
    Colour cameraCoordsColour;
    Colour cameraCoordsShadowColour;
    Colour targetCoordsColour;
    Colour targetCoordsShadowColour;
};

extern Settings settings;

void SetDefaultSettings();
void LoadSettings();
void SaveSettings();
