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

// What a camera move is sent for: the flight, the camera's tile and the player's tile.
struct FlightState {
    bool flying;
    TilePos camera;
    TilePos player;
};

FlightState CurrentFlightState();

// The host may answer any line with events of its own. These send one host call a line and
// give up after a line that left the flight, the camera or the player other than the move was
// sent for: the events that came in are later news than the move. True when every line went
// out with that state unchanged.
// SendCameraMove sends the tilde line, the tile's position line and the equals line.
bool SendCameraMove(TilePos tile, const FlightState& sentFor);
bool SendEqualsLine(const FlightState& sentFor);
