#include "navigation/Positions.h"
#include "navigation/CameraFly.h"

TilePos playerPos;
TilePos cameraPos;
int distance;
Bearing bearing;

// Rows are staggered: odd rows stand 31 units to the left of even ones, rows 16 units apart.
PlanePoint TileToPlane(TilePos tile)
{
    int x = tile.x;
    int y = tile.y;
    PlanePoint point;
    point.x = (y % 2 != 0) ? 62 * x + 31 : 62 * (x + 1);
    point.y = 16 * (y + 1);
    return point;
}

// A position report during a flight always ends it, bringing the camera to the new tile.
void SetPlayerPos(unsigned short x, unsigned short y)
{
    playerPos.x = static_cast<short>(x);
    playerPos.y = static_cast<short>(y);
    if (flying) {
        FlyStop();
        return;
    }
    cameraPos = playerPos;
    UpdateBearing();
}
