// The pens, brush and fonts of the compass: built for the game window's size, rebuilt when
// it or the colours change, deleted at shut-down.
#include "overlay/Compass.h"
#include "overlay/CompassLayout.h"
#include "settings/Settings.h"

HPEN compassPen;
HPEN compassBorderPen;
HBRUSH needleBrush;
HPEN needleBorderPen;
HFONT distanceFont;
HFONT coordsFont;

namespace {

template <typename Object>
void Delete(Object& object)
{
    if (object)
        DeleteObject(object);
    object = nullptr;
}

HFONT CreateSizedFont(FontSize size)
{
    fontTemplate.lfWidth = size.width;
    fontTemplate.lfHeight = size.height;
    return CreateFontIndirectA(&fontTemplate);
}

}

// A width of 0 makes a pen one pixel wide, which is what tiny windows get.
void RebuildPens(float xScale, float)
{
    Delete(compassPen);
    Delete(compassBorderPen);
    Delete(needleBrush);
    Delete(needleBorderPen);
    PenWidths widths = PenWidthsFor(xScale);
    compassPen = CreatePen(PS_SOLID, widths.compass, settings.compassColour);
    compassBorderPen = CreatePen(PS_SOLID, widths.compassBorder, settings.compassBorderColour);
    needleBrush = CreateSolidBrush(settings.needleColour);
    needleBorderPen = CreatePen(PS_SOLID, widths.needleBorder, settings.needleBorderColour);
}

void RebuildFonts(float xScale, float yScale)
{
    Delete(distanceFont);
    Delete(coordsFont);
    distanceFont = CreateSizedFont(DistanceFontSize(xScale, yScale));
    coordsFont = CreateSizedFont(CoordsFontSize(xScale, yScale));
}

void DeleteDrawingObjects()
{
    Delete(compassPen);
    Delete(compassBorderPen);
    Delete(needleBrush);
    Delete(needleBorderPen);
    Delete(distanceFont);
    Delete(coordsFont);
}
