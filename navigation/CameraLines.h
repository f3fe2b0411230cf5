// The camera lines injected into the game client's stream: a tilde line, a position line with
// the tile's coordinates as base-95 digits, and an equals line.
#pragma once
#include "navigation/Positions.h"

// Seven bytes and the terminating zero.
const int POSITION_LINE_SIZE = 8;

struct EncodedCoordinate {
    unsigned char high;
    unsigned char low;
};

// Printable digits from ' ' to '~' for 0..9024; other values give whatever the low 8 bits hold.
EncodedCoordinate EncodeCoordinate(int value);
void BuildPositionLine(TilePos tile, char line[POSITION_LINE_SIZE]);

// The camera's move to a tile: the tilde line, the tile's position line and the equals line.
void SendCameraMove(TilePos tile);
// A flight step: an equals line before the move.
void SendFlightStep(TilePos tile);
