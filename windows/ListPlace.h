// Where the list window opens and how wide its columns are. The settings keep pixels, as the
// player left the window; until the player has left it anywhere, the default place and widths,
// given for 96 dots an inch, are scaled to the screen's, so that the window shows as much at
// 120 or 144 as at 96.
#pragma once
#include "settings/Settings.h"

struct ListPlace {
    RECT windowRect;
    LONG nameColumnWidth;
    LONG coordsColumnWidth;
};

ListPlace ListPlaceAt(const Settings& record, int dotsPerInchX, int dotsPerInchY);

// The screen's dots an inch as the system reports them to this process.
ListPlace ListPlaceOnScreen(const Settings& record);
