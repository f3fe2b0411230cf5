// The player's tile, the camera's tile, and the distance and bearing from the camera to the
// target, measured in the plane where the staggered rows of tiles lie.
#pragma once

struct TilePos {
    short x;
    short y;
};

struct PlanePoint {
    int x;
    int y;
};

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

extern TilePos playerPos;
extern TilePos cameraPos;
extern int distance;
extern Bearing bearing;

PlanePoint TileToPlane(TilePos tile);
void SetPlayerPos(unsigned short x, unsigned short y);
TargetDirection ComputeBearing(TilePos camera, TilePos target);
// From cameraPos to the target; nothing changes while there is no target.
void UpdateBearing();
