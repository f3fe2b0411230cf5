// The host's own picture of the game view: the tile grid around the client's camera, the
// landmarks the host has reported at their tiles, the player and the camera marked, and a
// status line. It is drawn before the module's overlay on every paint.
#pragma once
#include <windows.h>

struct PlanePoint {
    int x;
    int y;
};

// Where the centre of a tile lies on the map: rows 16 units apart and staggered by half a
// tile, tiles 62 units apart along a row, the odd rows shifted toward smaller x.
PlanePoint TileCentre(int x, int y);

void DrawBackdrop(HDC dc, int width, int height);
