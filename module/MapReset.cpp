#include "module/MapReset.h"
#include "landmarks/Landmarks.h"
#include "navigation/CameraFly.h"

bool IsMapResetLine(const char* line)
{
    return line[0] == ']' && line[1] == 'c' && line[2] == 'c';
}

// A flight ends here without bringing the camera back: the new map has no place for it.
void ResetMap()
{
    FlyAbandon();
    ClearDreams();
    ClearDeltaObjects();
    target = nullptr;
}
