// Where the compass's elements fall and how big its pens and fonts are for given scales. The
// layout is fixed on a 640 by 480 client area; every product is formed in single precision
// and then cut toward zero.
#pragma once
#include "navigation/Bearing.h"
#include <windows.h>

struct CompassLayout {
    RECT ring;
    RECT needle;
    POINT distanceShadow;
    POINT distanceText;
    POINT cameraShadow;
    POINT cameraText;
    POINT targetShadow;
    POINT targetText;
};

struct PenWidths {
    int compass;
    int compassBorder;
    int needleBorder;
};

struct FontSize {
    LONG width;
    LONG height;
};

// The needle's top-left corner on the reference area: on the ring toward the bearing, or in
// the ring's centre for a bearing of (0, 0).
POINT NeedleCorner(Bearing bearing);
CompassLayout LayOutCompass(float xScale, float yScale, Bearing bearing);
PenWidths PenWidthsFor(float xScale);
FontSize DistanceFontSize(float xScale, float yScale);
FontSize CoordsFontSize(float xScale, float yScale);
