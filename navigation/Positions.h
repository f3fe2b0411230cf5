// The player's tile and the camera's tile, and the plane where the staggered rows of tiles lie.
#pragma once

struct TilePos {
    short x;
    short y;
};

struct PlanePoint {
    int x;
    int y;
};

extern TilePos playerPos;
extern TilePos cameraPos;

PlanePoint TileToPlane(TilePos tile);
void SetPlayerPos(unsigned short x, unsigned short y);
