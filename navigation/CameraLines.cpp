#include "navigation/CameraLines.h"
#include "navigation/CameraFly.h"
#include "host/HostInterface.h"

namespace {

bool SameTile(TilePos a, TilePos b)
{
    return a.x == b.x && a.y == b.y;
}

bool SendLine(const char* line, const FlightState& sentFor)
{
    HostSendToClient(line);
    FlightState now = CurrentFlightState();
    return now.flying == sentFor.flying && SameTile(now.camera, sentFor.camera) &&
           SameTile(now.player, sentFor.player);
}

}

FlightState CurrentFlightState()
{
    return {flying, cameraPos, playerPos};
}

EncodedCoordinate EncodeCoordinate(int value)
{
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

bool SendCameraMove(TilePos tile, const FlightState& sentFor)
{
    char positionLine[POSITION_LINE_SIZE];
    BuildPositionLine(tile, positionLine);
    return SendLine("\n~\n", sentFor) && SendLine(positionLine, sentFor) && SendEqualsLine(sentFor);
}

bool SendEqualsLine(const FlightState& sentFor)
{
    return SendLine("\n=\n", sentFor);
}
