#include "navigation/FlySearch.h"
#include <cstdlib>

namespace {

const int MAX_SEARCH_TRIES = 10;
// The growth is the single-precision 1.05, applied to double-precision values.
const double DIRECTION_GROWTH = static_cast<double>(1.05f);

bool SameTile(TilePos a, TilePos b)
{
    return a.x == b.x && a.y == b.y;
}

// The tile whose plane point is nearest below and left of (px, py); the integer divisions cut
// toward zero, which widens row 0 and column 0 toward the negative side.
TilePos TileAround(int px, int py)
{
    int ny = (py - 16) / 16;
    int nx = (ny % 2 != 0) ? (px - 31) / 62 : (px - 62) / 62;
    TilePos tile;
    tile.x = static_cast<short>(nx);
    tile.y = static_cast<short>(ny);
    return tile;
}

}

// The direction is scaled so that |ux| + |uy| = 1 and grown until the candidate leaves the
// camera's tile; nine growths take the sum past 1.5, so the tenth try always moves.
TilePos NextFlyTile(TilePos camera, TilePos goal)
{
    if (SameTile(camera, goal))
        return camera;
    PlanePoint from = TileToPlane(camera);
    PlanePoint to = TileToPlane(goal);
    int dx = to.x - from.x;
    int dy = to.y - from.y;
    double n = std::abs(dx) + std::abs(dy);
    double ux = dx / n;
    double uy = dy / n;
    TilePos next = camera;
    for (int tries = 0; tries < MAX_SEARCH_TRIES; ++tries) {
        next = TileAround(from.x + static_cast<int>(62 * ux), from.y + static_cast<int>(32 * uy));
        if (!SameTile(next, camera))
            break;
        ux *= DIRECTION_GROWTH;
        uy *= DIRECTION_GROWTH;
    }
    return next;
}
