// The distance and the bearing from the camera's tile to the target's, as the compass shows them.
#pragma once
#include "navigation/Positions.h"

struct Bearing {
    float cosine;
    float sine;
};

// What UpdateBearing works out: the plane offset from the camera to the target (0, 0 when the
// camera is on the target's tile), the distance in units of 32 plane units, and the bearing.
struct TargetDirection {
    int dx;
    int dy;
    int distance;
    Bearing bearing;
};

extern int distance;
extern Bearing bearing;

TargetDirection ComputeBearing(TilePos camera, TilePos target);
// From cameraPos to the target; nothing changes while there is no target.
void UpdateBearing();
