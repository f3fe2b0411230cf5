// Paints the compass on the host's device context: the ring, the needle toward the target,
// the distance and the two coordinate lines, each over its shadow or border.
#include "overlay/Compass.h"
#include "overlay/CompassLayout.h"
#include "overlay/CompassTexts.h"
#include "landmarks/Landmarks.h"
#include "navigation/Bearing.h"
#include "navigation/Positions.h"
#include "settings/Settings.h"

namespace {

// What the paint replaced in the host's context, noted the first time it is replaced. An
// element whose pen, brush or font the system refused is left out, so what was never
// replaced is not put back either, and no null object is ever selected.
struct HostContext {
    HDC dc;
    HGDIOBJ pen;
    HGDIOBJ brush;
    HGDIOBJ font;
    bool textAttributesSaved;
    UINT textAlign;
    int backgroundMode;
    COLORREF textColour;
};

void Select(HostContext& context, HGDIOBJ object, HGDIOBJ& replaced)
{
    HGDIOBJ previous = SelectObject(context.dc, object);
    if (!replaced)
        replaced = previous;
}

void Restore(HostContext& context, HGDIOBJ replaced)
{
    if (replaced)
        SelectObject(context.dc, replaced);
}

void PrepareText(HostContext& context, HFONT font, UINT align)
{
    Select(context, font, context.font);
    if (!context.textAttributesSaved) {
        context.textAlign = GetTextAlign(context.dc);
        SetTextAlign(context.dc, align);
        context.backgroundMode = GetBkMode(context.dc);
        SetBkMode(context.dc, TRANSPARENT);
        context.textColour = GetTextColor(context.dc);
        context.textAttributesSaved = true;
    } else {
        SetTextAlign(context.dc, align);
    }
}

void WriteText(HDC dc, POINT at, COLORREF colour, const char* text, int length)
{
    SetTextColor(dc, colour);
    ExtTextOutA(dc, at.x, at.y, 0, nullptr, text, length, nullptr);
}

void PutBack(HostContext& context)
{
    Restore(context, context.font);
    if (context.textAttributesSaved) {
        SetTextAlign(context.dc, context.textAlign);
        SetBkMode(context.dc, context.backgroundMode);
        SetTextColor(context.dc, context.textColour);
    }
    Restore(context, context.pen);
    Restore(context, context.brush);
}

}

void DrawCompass(HDC dc, float xScale, float yScale)
{
    CompassLayout layout = LayOutCompass(xScale, yScale, bearing);
    HostContext context = {dc, nullptr, nullptr, nullptr, false, 0, 0, 0};
    HGDIOBJ hollow = GetStockObject(NULL_BRUSH);

    if (compassBorderPen)
        Select(context, compassBorderPen, context.pen);
    if (hollow)
        Select(context, hollow, context.brush);
    if (compassBorderPen)
        Ellipse(dc, layout.ring.left, layout.ring.top, layout.ring.right, layout.ring.bottom);
    if (compassPen) {
        Select(context, compassPen, context.pen);
        Ellipse(dc, layout.ring.left, layout.ring.top, layout.ring.right, layout.ring.bottom);
    }

    if (needleBorderPen) {
        Select(context, needleBorderPen, context.pen);
        if (hollow)
            Select(context, hollow, context.brush);
        Ellipse(dc, layout.needle.left, layout.needle.top, layout.needle.right, layout.needle.bottom);
    }
    // The disc is outlined with the context's own pen, over the needle's border.
    if (needleBrush) {
        Restore(context, context.pen);
        Select(context, needleBrush, context.brush);
        Ellipse(dc, layout.needle.left, layout.needle.top, layout.needle.right, layout.needle.bottom);
    }

    CompassText text;
    int length = FormatDistance(text, distance);
    if (distanceFont) {
        PrepareText(context, distanceFont, TA_CENTER | TA_TOP);
        WriteText(dc, layout.distanceShadow, settings.distanceShadowColour, text, length);
        WriteText(dc, layout.distanceText, settings.distanceColour, text, length);
    }

    length = FormatCameraLine(text, cameraPos);
    if (coordsFont) {
        PrepareText(context, coordsFont, TA_LEFT | TA_TOP);
        WriteText(dc, layout.cameraShadow, settings.cameraCoordsShadowColour, text, length);
        WriteText(dc, layout.cameraText, settings.cameraCoordsColour, text, length);
    }

    length = FormatTargetLine(text, *target);
    if (coordsFont) {
        PrepareText(context, coordsFont, TA_LEFT | TA_TOP);
        WriteText(dc, layout.targetShadow, settings.targetCoordsShadowColour, text, length);
        WriteText(dc, layout.targetText, settings.targetCoordsColour, text, length);
    }

    PutBack(context);
}
