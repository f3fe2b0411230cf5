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

// The list window's place and column widths that hold until the player leaves their own, in
// pixels of a screen at 96 dots an inch.
const RECT DEFAULT_WINDOW_RECT = {125, 125, 350, 550};
const LONG DEFAULT_NAME_COLUMN_WIDTH = 105;
const LONG DEFAULT_COORDS_COLUMN_WIDTH = 75;

void SetDefaultSettings();
void LoadSettings();
void SaveSettings();
