// The choice of the camera's next tile on its way to the target.
#pragma once
#include "navigation/Positions.h"

// The tile one step from the camera toward the goal, always another tile than the camera's;
// the camera's own tile when it already stands on the goal.
TilePos NextFlyTile(TilePos camera, TilePos goal);
