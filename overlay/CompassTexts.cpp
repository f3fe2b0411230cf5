#include "overlay/CompassTexts.h"
#include <cstdio>

namespace {

int Written(int result)
{
    if (result < 0)
        return 0;
    return result < COMPASS_TEXT_SIZE ? result : COMPASS_TEXT_SIZE - 1;
}

}

int FormatDistance(CompassText text, int distance)
{
    return Written(std::snprintf(text, COMPASS_TEXT_SIZE, "%d", distance));
}

int FormatCameraLine(CompassText text, TilePos camera)
{
    return Written(std::snprintf(text, COMPASS_TEXT_SIZE, "You:    %hu , %hu",
                                 static_cast<unsigned short>(camera.x), static_cast<unsigned short>(camera.y)));
}

int FormatTargetLine(CompassText text, Landmark target)
{
    return Written(std::snprintf(text, COMPASS_TEXT_SIZE, "Them: %hu , %hu",
                                 static_cast<unsigned short>(target.x), static_cast<unsigned short>(target.y)));
}
