/*
 * Encodes a tile's coordinates as two characters each, builds the position line from them, and
 * passes it with its framing lines to the host in a single call, in the order the array lists
 * them.
 */
#include "navigation/CameraLines.h"
#include "host/HostInterface.h"

EncodedCoordinate EncodeCoordinate(int value)
{
    // For 1000 the quotient is 10 and the remainder 50, giving the characters 42 and 82, "*R".
    // Adding 32 keeps digits in range clear of control characters, so none can be taken for the
    // line's newlines or its terminating zero.
    EncodedCoordinate digits;
    digits.high = static_cast<unsigned char>(value / 95 + 32);
    digits.low = static_cast<unsigned char>(value % 95 + 32);
    return digits;
}

void BuildPositionLine(TilePos tile, char line[POSITION_LINE_SIZE])
{
    EncodedCoordinate x = EncodeCoordinate(tile.x);
    EncodedCoordinate y = EncodeCoordinate(tile.y);
    line[0] = '\n';
    line[1] = '@';
    line[2] = static_cast<char>(x.high);
    line[3] = static_cast<char>(x.low);
    line[4] = static_cast<char>(y.high);
    line[5] = static_cast<char>(y.low);
    line[6] = '\n';
    line[7] = '\0';
}

void SendCameraMove(TilePos tile)
{
    char positionLine[POSITION_LINE_SIZE];
    BuildPositionLine(tile, positionLine);
    const char* const lines[] = {"\n~\n", positionLine, "\n=\n"};
    HostSendCommandToClient(lines, 3);
}

void SendFlightStep(TilePos tile)
{
    char positionLine[POSITION_LINE_SIZE];
    BuildPositionLine(tile, positionLine);
    const char* const lines[] = {"\n=\n", "\n~\n", positionLine, "\n=\n"};
    HostSendCommandToClient(lines, 4);
}
