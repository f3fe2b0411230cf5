/*
 * Ties each colour of the settings to its label and its three edits, so that code can handle the
 * colours in one loop instead of naming each. The member pointer picks the colour out of whichever
 * Settings record is at hand.
 */
#include "windows/ColourGroups.h"
#include "windows/Resource.h"

// The ids must stand in the order red, green, blue; they are plain ints, so swapped ones still
// compile. A row missing against the count would be left with null pointers and zero ids.
const ColourGroup COLOUR_GROUPS[COLOUR_GROUP_COUNT] = {
    {"Compass colour:", IDC_COMPASS_RED, IDC_COMPASS_GREEN, IDC_COMPASS_BLUE,
     &Settings::compassColour},
    {"Compass border colour:", IDC_COMPASS_BORDER_RED, IDC_COMPASS_BORDER_GREEN,
     IDC_COMPASS_BORDER_BLUE, &Settings::compassBorderColour},
    {"Needle colour:", IDC_NEEDLE_RED, IDC_NEEDLE_GREEN, IDC_NEEDLE_BLUE, &Settings::needleColour},
    {"Needle border colour:", IDC_NEEDLE_BORDER_RED, IDC_NEEDLE_BORDER_GREEN,
     IDC_NEEDLE_BORDER_BLUE, &Settings::needleBorderColour},
    {"Distance colour:", IDC_DISTANCE_RED, IDC_DISTANCE_GREEN, IDC_DISTANCE_BLUE,
     &Settings::distanceColour},
    {"Distance shadow colour:", IDC_DISTANCE_SHADOW_RED, IDC_DISTANCE_SHADOW_GREEN,
     IDC_DISTANCE_SHADOW_BLUE, &Settings::distanceShadowColour},
    {"Camera coords colour:", IDC_CAMERA_COORDS_RED, IDC_CAMERA_COORDS_GREEN,
     IDC_CAMERA_COORDS_BLUE, &Settings::cameraCoordsColour},
    {"Camera coords shadow colour:", IDC_CAMERA_COORDS_SHADOW_RED, IDC_CAMERA_COORDS_SHADOW_GREEN,
     IDC_CAMERA_COORDS_SHADOW_BLUE, &Settings::cameraCoordsShadowColour},
    {"Target coords colour:", IDC_TARGET_COORDS_RED, IDC_TARGET_COORDS_GREEN,
     IDC_TARGET_COORDS_BLUE, &Settings::targetCoordsColour},
    {"Target coords shadow colour:", IDC_TARGET_COORDS_SHADOW_RED, IDC_TARGET_COORDS_SHADOW_GREEN,
     IDC_TARGET_COORDS_SHADOW_BLUE, &Settings::targetCoordsShadowColour},
};
