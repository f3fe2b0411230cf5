/*
 * Computes where the compass's parts fall and how large its pens and fonts are, from the scales
 * and the bearing alone. The needle's corner is found on the reference area first and scaled
 * afterwards with the rest. Nothing is kept between calls, so equal arguments give equal results.
 */
#include "overlay/CompassLayout.h"

namespace {

POINT Scaled(int x, int y, float xScale, float yScale)
{
    POINT point;
    point.x = static_cast<LONG>(x * xScale);
    point.y = static_cast<LONG>(y * yScale);
    return point;
}

}

// The needle's box is 20 units wide and the ring's centre is (410, 120) with radius 50. A bearing
// of (1, 0) gives 10 - 50 = -40 and so the corner (450, 110), which centres the box on the ring's
// right edge at (460, 120). The inner term is cut before the subtraction: a cosine of 0.05 gives
// 7.5, cut to 7, and x = 403.
POINT NeedleCorner(Bearing bearing)
{
    POINT corner;
    corner.x = 410 - static_cast<int>(10 - 50 * bearing.cosine);
    corner.y = 120 - static_cast<int>(10 - 50 * bearing.sine);
    return corner;
}

CompassLayout LayOutCompass(float xScale, float yScale, Bearing bearing)
{
    CompassLayout layout;
    layout.ring.left = static_cast<LONG>(360 * xScale);
    layout.ring.top = static_cast<LONG>(70 * yScale);
    // The size is cut separately from the position, so the ring's size doesn't depend on where it
    // stands. At a width of 645 the right edge is 362 + 100 = 462, where scaling 460 directly
    // would give 463.
    layout.ring.right = layout.ring.left + static_cast<LONG>(100 * xScale);
    layout.ring.bottom = layout.ring.top + static_cast<LONG>(100 * yScale);

    POINT corner = NeedleCorner(bearing);
    layout.needle.left = static_cast<LONG>(corner.x * xScale);
    layout.needle.top = static_cast<LONG>(corner.y * yScale);
    layout.needle.right = static_cast<LONG>((corner.x + 20) * xScale);
    layout.needle.bottom = static_cast<LONG>((corner.y + 20) * yScale);

    // Each shadow lies left of and below its text: 3 reference units for the distance, 2 for the
    // coordinates.
    layout.distanceShadow = Scaled(407, 98, xScale, yScale);
    layout.distanceText = Scaled(410, 95, xScale, yScale);
    layout.cameraShadow = Scaled(186, 219, xScale, yScale);
    layout.cameraText = Scaled(188, 217, xScale, yScale);
    layout.targetShadow = Scaled(186, 240, xScale, yScale);
    layout.targetText = Scaled(188, 238, xScale, yScale);
    return layout;
}

// Pen widths follow the horizontal scale alone.
PenWidths PenWidthsFor(float xScale)
{
    // At a scale of 1.25 the widths are 3, 6 and 2; below a scale of 0.5 the needle's border comes
    // out as 0.
    PenWidths widths;
    widths.compass = static_cast<int>(3 * xScale);
    widths.compassBorder = static_cast<int>(5 * xScale);
    widths.needleBorder = static_cast<int>(2 * xScale);
    return widths;
}

// The height is positive, which Windows font creation takes as the height of the character cell,
// not of the character alone.
FontSize DistanceFontSize(float xScale, float yScale)
{
    return {static_cast<LONG>(18 * xScale), static_cast<LONG>(50 * yScale)};
}

FontSize CoordsFontSize(float xScale, float yScale)
{
    return {static_cast<LONG>(9 * xScale), static_cast<LONG>(20 * yScale)};
}
