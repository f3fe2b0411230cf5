// Where the list window opens on screens of 96, 120 and 144 dots an inch.
#include "windows/ListPlace.h"
#include <gtest/gtest.h>

namespace {

// Resets the global settings to their defaults and changes only a copy, so no case sees the place
// or widths of another.
Settings WithPlace(const RECT& place, LONG nameWidth, LONG coordsWidth)
{
    SetDefaultSettings();
    Settings record = settings;
    record.windowRect = place;
    record.nameColumnWidth = nameWidth;
    record.coordsColumnWidth = coordsWidth;
    return record;
}

void ExpectPlace(const ListPlace& expected, const ListPlace& place, const char* what)
{
    EXPECT_TRUE(EqualRect(&expected.windowRect, &place.windowRect))
        << what << ": " << place.windowRect.left << "," << place.windowRect.top << " " << place.windowRect.right
        << "," << place.windowRect.bottom;
    EXPECT_EQ(expected.nameColumnWidth, place.nameColumnWidth) << what;
    EXPECT_EQ(expected.coordsColumnWidth, place.coordsColumnWidth) << what;
}

}

// Left, top, width and height are each scaled and rounded, and the far edges are sums of these. At
// 120 dots the left is 125 * 1.25 = 156 and the width 225 * 1.25 = 281, so the right is 437;
// scaling 350 directly would give 437.5. The column widths follow the horizontal dots, as the 144
// by 96 case shows.
TEST(ListPlace, TheDefaultPlaceAndWidthsScaleWithTheScreensDotsPerInch)
{
    struct Case {
        int dpiX, dpiY;
        ListPlace expected;
    } cases[] = {
        {96, 96, {{125, 125, 350, 550}, 105, 75}},
        {120, 120, {{156, 156, 437, 687}, 131, 94}},
        {144, 144, {{188, 188, 526, 826}, 158, 113}},
        {144, 96, {{188, 125, 526, 550}, 158, 113}},
    };
    for (const Case& c : cases) {
        Settings record = WithPlace(DEFAULT_WINDOW_RECT, DEFAULT_NAME_COLUMN_WIDTH, DEFAULT_COORDS_COLUMN_WIDTH);
        // The temporary string lives until the call ends, so its c_str() stays valid inside.
        ExpectPlace(c.expected, ListPlaceAt(record, c.dpiX, c.dpiY),
                    (std::to_string(c.dpiX) + "x" + std::to_string(c.dpiY)).c_str());
    }
}

// Widths the player set while the window stood where it opens were set for 96 dots an inch too.
TEST(ListPlace, WidthsOfTheDefaultPlaceScaleWithIt)
{
    Settings record = WithPlace(DEFAULT_WINDOW_RECT, 90, 40);
    ExpectPlace({{188, 188, 526, 826}, 135, 60}, ListPlaceAt(record, 144, 144), "144");
}

TEST(ListPlace, APlaceThePlayerLeftStaysInItsPixels)
{
    // The third place misses the default by one pixel at the bottom, which is enough to count as
    // the player's own. Negative and empty rectangles come back unchanged too, and the column
    // widths stay unscaled with them.
    const RECT places[] = {{188, 188, 526, 826}, {-300, 40, -20, 500}, {125, 125, 350, 551}, {0, 0, 0, 0}};
    for (const RECT& place : places) {
        Settings record = WithPlace(place, DEFAULT_NAME_COLUMN_WIDTH, DEFAULT_COORDS_COLUMN_WIDTH);
        ExpectPlace({place, DEFAULT_NAME_COLUMN_WIDTH, DEFAULT_COORDS_COLUMN_WIDTH}, ListPlaceAt(record, 144, 144),
                    "a place of the player's own");
    }
}
