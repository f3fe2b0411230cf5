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

extern TilePos playerPos;
extern TilePos cameraPos;
extern int distance;
extern Bearing bearing;

PlanePoint TileToPlane(TilePos tile);
void SetPlayerPos(unsigned short x, unsigned short y);
void UpdateBearing();
