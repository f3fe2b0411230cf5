#include "navigation/Positions.h"

TilePos playerPos;
TilePos cameraPos;
int distance;
Bearing bearing;

PlanePoint TileToPlane(TilePos tile)
{
    PlanePoint point = {0, 0};
    return point;
}

void SetPlayerPos(unsigned short, unsigned short)
{
}

void UpdateBearing()
{
}
