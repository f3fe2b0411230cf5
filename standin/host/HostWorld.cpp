/*
 * Holds the one shared world; a player move takes the camera along, and a new map empties both
 * landmark tables.
 */
#include "standin/host/HostWorld.h"

HostWorld world;

void WorldPlayerMoved(unsigned x, unsigned y)
{
    world.playerX = x;
    world.playerY = y;
    world.cameraX = x;
    world.cameraY = y;
}

void WorldServerLine(const std::string& line)
{
    if (line.compare(0, 3, "]cc") != 0)
        return;
    world.dreams.clear();
    world.objects.clear();
}
