/*
 * Formats the distance and the two coordinate lines; a paint passes the same buffer each time, so
 * each text must be drawn before the next is formatted.
 */
#include "overlay/CompassTexts.h"
#include "module/FormatText.h"

int FormatDistance(CompassText text, int distance)
{
    return FormatText(text, COMPASS_TEXT_SIZE, "%d", distance);
}

int FormatCameraLine(CompassText text, TilePos camera)
{
    // Without the casts a negative short would be passed on as a negative int, since variadic
    // arguments are promoted.
    return FormatText(text, COMPASS_TEXT_SIZE, "You:    %hu , %hu",
                      static_cast<unsigned short>(camera.x), static_cast<unsigned short>(camera.y));
}

int FormatTargetLine(CompassText text, Landmark target)
{
    return FormatText(text, COMPASS_TEXT_SIZE, "Them: %hu , %hu",
                      static_cast<unsigned short>(target.x), static_cast<unsigned short>(target.y));
}
