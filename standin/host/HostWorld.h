// What the host has told the module about the map, and what the game client shows: the
// landmarks reported, the player's tile, the tile the client's camera looks at, the last
// message line the client received. The backdrop draws from it.
#pragma once
#include <string>
#include <unordered_map>

struct HostWorld {
    std::unordered_map<unsigned, std::string> dreams;   // by TileKey
    std::unordered_map<unsigned, unsigned> objects;     // id by TileKey
    unsigned playerX = 0;
    unsigned playerY = 0;
    unsigned cameraX = 0;
    unsigned cameraY = 0;
    std::string lastMessage;
};

extern HostWorld world;

inline unsigned TileKey(unsigned x, unsigned y)
{
    return (x & 0xFFFF) | (y & 0xFFFF) << 16;
}

// The game client recentres its camera on the player whenever the player moves.
void WorldPlayerMoved(unsigned x, unsigned y);
// A server line that begins with "]cc" starts a new map.
void WorldServerLine(const std::string& line);
