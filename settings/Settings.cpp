/*
 * Holds the one settings record and gives every field its default; SetDefaultSettings must run
 * before LoadSettings, because fields that a short file leaves out keep their earlier values.
 */
#include "settings/Settings.h"

Settings settings;

void SetDefaultSettings()
{
    settings.windowRect = DEFAULT_WINDOW_RECT;
    settings.nameColumnWidth = DEFAULT_NAME_COLUMN_WIDTH;
    settings.coordsColumnWidth = DEFAULT_COORDS_COLUMN_WIDTH;
    settings.flyDelay = 100;
    settings.compassColour = 0x0000CB00;
    settings.compassBorderColour = 0x00004B00;
    settings.needleColour = 0x00FFD800;
    settings.needleBorderColour = 0x00947D00;
    // Red sits in the lowest byte, so this is pure red.
    settings.distanceColour = 0x000000FF;
    settings.distanceShadowColour = 0x00000000;
    settings.cameraCoordsColour = 0x0000FF00;
    settings.cameraCoordsShadowColour = 0x00000000;
    settings.targetCoordsColour = 0x0000FF00;
    settings.targetCoordsShadowColour = 0x00000000;
}
