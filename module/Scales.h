// Scales from the 640 by 480 reference client area to the game window's client area.
#pragma once
#include <windows.h>

struct Scales {
    float x;
    float y;
};

// Each factor is the single-precision value nearest to 1/640 or 1/480, and each product is
// kept in single precision: 800 by 600 gives 1.25 and 1.2500001.
Scales ScalesForClientSize(LONG width, LONG height);
Scales GameWindowScales();
