// The host's device context as a game may leave it, and what a paint must leave as it found it.
#pragma once
#include "tests/support/pixels/Canvas.h"
#include <windows.h>

namespace storm {

// What a paint must leave as it found it on the host's device context.
struct ContextState {
    HGDIOBJ pen, brush, font;
    COLORREF textColour;
    UINT textAlign;
    int backgroundMode;
    bool operator==(const ContextState& o) const
    {
        return pen == o.pen && brush == o.brush && font == o.font && textColour == o.textColour &&
               textAlign == o.textAlign && backgroundMode == o.backgroundMode;
    }
};

inline ContextState StateOf(HDC dc)
{
    return {GetCurrentObject(dc, OBJ_PEN), GetCurrentObject(dc, OBJ_BRUSH), GetCurrentObject(dc, OBJ_FONT),
            GetTextColor(dc), GetTextAlign(dc), GetBkMode(dc)};
}

// The host's context as a game may leave it: objects and attributes of its own, none of them
// what the compass sets.
class HostCanvas {
public:
    HostCanvas() : canvas(640, 480)
    {
        pen = CreatePen(PS_DOT, 1, RGB(1, 2, 3));
        brush = CreateSolidBrush(RGB(4, 5, 6));
        font = CreateFontA(13, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Courier New");
        HDC dc = canvas.Dc();
        SelectObject(dc, pen);
        SelectObject(dc, brush);
        SelectObject(dc, font);
        SetTextAlign(dc, TA_RIGHT | TA_BASELINE);
        SetBkMode(dc, OPAQUE);
        SetTextColor(dc, RGB(7, 8, 9));
        before = StateOf(dc);
    }
    ~HostCanvas()
    {
        HDC dc = canvas.Dc();
        SelectObject(dc, GetStockObject(BLACK_PEN));
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(pen);
        DeleteObject(brush);
        DeleteObject(font);
    }
    HDC Dc() const { return canvas.Dc(); }
    ContextState before;

private:
    Canvas canvas;
    HPEN pen;
    HBRUSH brush;
    HFONT font;
};

}  // namespace storm
