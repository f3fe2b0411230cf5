/*
 * Scales a place only while its rectangle still equals the default; ListPlaceOnScreen measures the
 * screen and leaves the arithmetic to ListPlaceAt.
 */
#include "windows/ListPlace.h"

namespace {

const int DESIGN_DOTS_PER_INCH = 96;

bool IsDefaultPlace(const RECT& place)
{
    return EqualRect(&place, &DEFAULT_WINDOW_RECT) != FALSE;
}

LONG Scaled(LONG length, int dotsPerInch)
{
    // MulDiv rounds to the nearest pixel: 50 at 120 dots is 62.5, so 63.
    return MulDiv(length, dotsPerInch, DESIGN_DOTS_PER_INCH);
}

}

// The corner and the size are scaled each on its own, so that the size is the default's to the
// pixel at any scale.
ListPlace ListPlaceAt(const Settings& record, int dotsPerInchX, int dotsPerInchY)
{
    ListPlace place = {record.windowRect, record.nameColumnWidth, record.coordsColumnWidth};
    // The rectangle alone decides for the column widths too; a resolution of zero or less leaves
    // everything unscaled.
    if (!IsDefaultPlace(record.windowRect) || dotsPerInchX <= 0 || dotsPerInchY <= 0)
        return place;
    const RECT& design = DEFAULT_WINDOW_RECT;
    place.windowRect.left = Scaled(design.left, dotsPerInchX);
    place.windowRect.top = Scaled(design.top, dotsPerInchY);
    // Built on the scaled left: 50 to 100 at 120 dots becomes 63 to 126, where scaling 100 itself
    // would give 125.
    place.windowRect.right = place.windowRect.left + Scaled(design.right - design.left, dotsPerInchX);
    place.windowRect.bottom = place.windowRect.top + Scaled(design.bottom - design.top, dotsPerInchY);
    place.nameColumnWidth = Scaled(record.nameColumnWidth, dotsPerInchX);
    place.coordsColumnWidth = Scaled(record.coordsColumnWidth, dotsPerInchX);
    return place;
}

ListPlace ListPlaceOnScreen(const Settings& record)
{
    HDC screen = GetDC(nullptr);
    // Without a screen context, 96 makes the scaling one to one.
    int dotsPerInchX = screen ? GetDeviceCaps(screen, LOGPIXELSX) : DESIGN_DOTS_PER_INCH;
    int dotsPerInchY = screen ? GetDeviceCaps(screen, LOGPIXELSY) : DESIGN_DOTS_PER_INCH;
    if (screen)
        ReleaseDC(nullptr, screen);
    return ListPlaceAt(record, dotsPerInchX, dotsPerInchY);
}
