// The three texts of the compass, formatted into the one buffer a paint owns. Coordinates
// print as their unsigned 16 bits, so -1 shows as 65535.
#pragma once
#include "navigation/Positions.h"
#include "landmarks/Landmarks.h"

// Room for the longest text, "You:    65535 , 65535", and its NUL; a distance of any 32-bit
// value fits too.
const int COMPASS_TEXT_SIZE = 22;
typedef char CompassText[COMPASS_TEXT_SIZE];

// Each returns the length of the text in bytes.
int FormatDistance(CompassText text, int distance);
int FormatCameraLine(CompassText text, TilePos camera);
int FormatTargetLine(CompassText text, Landmark target);
