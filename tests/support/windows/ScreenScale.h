// The list window's default place and column widths are given for a screen of 96 dots an inch;
// the module opens the window at the screen's own, as long as the settings hold no place the
// player left. The figures a test expects of a first opening are scaled the same way.
#pragma once
#include <windows.h>

inline int ScreenDotsPerInch(int axis)
{
    HDC screen = GetDC(nullptr);
    int dots = GetDeviceCaps(screen, axis);
    ReleaseDC(nullptr, screen);
    return dots;
}

inline int AcrossTheScreen(int pixelsAt96)
{
    return MulDiv(pixelsAt96, ScreenDotsPerInch(LOGPIXELSX), 96);
}

inline int DownTheScreen(int pixelsAt96)
{
    return MulDiv(pixelsAt96, ScreenDotsPerInch(LOGPIXELSY), 96);
}

// The default rectangle (125, 125)-(350, 550) and widths 105 and 75 as the window opens with
// them: the corner and the size each scaled.
inline RECT DefaultListRect()
{
    int left = AcrossTheScreen(125);
    int top = DownTheScreen(125);
    return {left, top, left + AcrossTheScreen(225), top + DownTheScreen(425)};
}
