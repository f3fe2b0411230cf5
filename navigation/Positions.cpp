#include "navigation/Positions.h"
#include "navigation/Bearing.h"
#include "navigation/CameraFly.h"
#include "navigation/CameraLines.h"
#include "host/HostOutbox.h"

TilePos playerPos;
TilePos cameraPos;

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

// A position report during a flight always ends it, bringing the camera to the new tile. Outside
// a flight the client's camera follows the player by itself, unless a camera move is still on
// its way to the client, which would put it back on an older tile: then a move to the player
// follows it.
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
    if (ClientCommandPending())
        SendCameraMove(playerPos);
}
