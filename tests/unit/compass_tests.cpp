// The compass's own computations: where the needle sits for a bearing, the texts and their
// buffer, and the needle drawn on a memory DC for bearings the host cannot yet produce.
#include "overlay/Compass.h"
#include "overlay/CompassLayout.h"
#include "overlay/CompassTexts.h"
#include "landmarks/Landmarks.h"
#include "navigation/Bearing.h"
#include "navigation/Positions.h"
#include "settings/Settings.h"
#include "tests/support/pixels/Canvas.h"
#include <gtest/gtest.h>
#include <climits>
#include <cstring>

namespace {

// The corner is the upper left of the needle's 20 by 20 pixel disc at scale 1, not its middle,
// which lies 10 pixels further right and down.
struct NeedleCase {
    Bearing bearing;
    POINT corner;
    const char* where;
};

// The corner moves on a circle of radius 50 about (400, 110): cosine 1 gives x = 400 + 50 = 450.
// Screen y grows downward, so sine 1 is the bottom, 110 + 50 = 160. A zero bearing, as when camera
// and target share a tile, leaves the corner at the centre. The drawing test below runs through
// the same table.
const NeedleCase NEEDLE_CASES[] = {
    {{0, 0}, {400, 110}, "the ring's centre"},
    {{1, 0}, {450, 110}, "the ring's right end"},
    {{0, 1}, {400, 160}, "the bottom"},
    {{0, -1}, {400, 60}, "the top"},
    {{-1, 0}, {350, 110}, "the left end"},
    {{0.99178f, 0.12797f}, {449, 117}, "toward the next tile to the right"},
    {{-0.79072f, 0.61217f}, {361, 140}, "toward the next row's tile on an even row"},
};

}

TEST(CompassLayout, PutsTheNeedleOnTheRingTowardTheBearing)
{
    for (const NeedleCase& c : NEEDLE_CASES) {
        POINT corner = NeedleCorner(c.bearing);
        EXPECT_EQ(c.corner.x, corner.x) << c.where;
        EXPECT_EQ(c.corner.y, corner.y) << c.where;
    }
}

TEST(CompassTexts, FormatsCoordinatesAsUnsigned16BitsWithinTheBuffer)
{
    // Coordinates are signed shorts but are printed as their unsigned 16-bit value, so -2 reads
    // 65534. The formatters return the text's length without the closing zero.
    struct TextCase {
        short x, y;
        const char* camera;
        const char* target;
    };
    const TextCase cases[] = {
        {12, 34, "You:    12 , 34", "Them: 12 , 34"},
        {-1, -1, "You:    65535 , 65535", "Them: 65535 , 65535"},
        {-32768, 32767, "You:    32768 , 32767", "Them: 32768 , 32767"},
        {0, -2, "You:    0 , 65534", "Them: 0 , 65534"},
    };
    // Guard bytes behind the buffer show a text written past it.
    struct Guarded {
        CompassText text;
        char guard[16];
    };
    for (const TextCase& c : cases) {
        Guarded camera;
        // The fill is not zero, so the text's end can only come from a zero the formatter wrote
        // itself.
        std::memset(&camera, 0x7E, sizeof camera);
        EXPECT_EQ(static_cast<int>(std::strlen(c.camera)), FormatCameraLine(camera.text, TilePos{c.x, c.y}));
        EXPECT_STREQ(c.camera, camera.text);
        // The guard has no closing zero, so its length must be given.
        EXPECT_EQ(std::string(16, '\x7E'), std::string(camera.guard, 16)) << c.camera;

        Guarded target;
        std::memset(&target, 0x7E, sizeof target);
        EXPECT_EQ(static_cast<int>(std::strlen(c.target)), FormatTargetLine(target.text, Landmark{c.x, c.y}));
        EXPECT_STREQ(c.target, target.text);
        EXPECT_EQ(std::string(16, '\x7E'), std::string(target.guard, 16)) << c.target;
    }

    // Unlike the coordinates a distance keeps its sign. INT_MIN has no positive counterpart in an
    // int, so it catches a formatter that simply negates.
    const std::pair<int, const char*> distances[] = {{0, "0"}, {397, "397"}, {-5, "-5"}, {INT_MIN, "-2147483648"}};
    for (const auto& d : distances) {
        CompassText text;
        EXPECT_EQ(static_cast<int>(std::strlen(d.second)), FormatDistance(text, d.first));
        EXPECT_STREQ(d.second, text);
    }
}

TEST(DrawCompass, DrawsTheNeedleDiscWhereTheBearingPoints)
{
    // The defaults come first because settings.needleColour is the colour searched for below.
    SetDefaultSettings();
    RebuildPens(1.0f, 1.0f);
    RebuildFonts(1.0f, 1.0f);
    // The target points at this local, so it must be cleared before the test returns, or later
    // tests would find a dangling pointer.
    Landmark tile = {56, 78};
    target = &tile;
    cameraPos = {12, 34};
    distance = 7;
    for (const NeedleCase& c : NEEDLE_CASES) {
        SCOPED_TRACE(c.where);
        bearing = c.bearing;
        // A fresh canvas for each case keeps the needle of the case before out of the count.
        Canvas canvas(640, 480, RGB(40, 40, 40));
        DrawCompass(canvas.Dc(), 1.0f, 1.0f);

        // The disc's centre, and every needle-coloured pixel within its rectangle.
        RECT needle = {c.corner.x, c.corner.y, c.corner.x + 20, c.corner.y + 20};
        // At the zero bearing the middle pixel is not compared; the counts below still apply.
        if (c.bearing.cosine != 0 || c.bearing.sine != 0) {
            EXPECT_EQ(settings.needleColour, canvas.Pixel(c.corner.x + 10, c.corner.y + 10));
        }
        int inside = 0;
        int outside = 0;
        for (int y = 0; y < canvas.Height(); ++y)
            for (int x = 0; x < canvas.Width(); ++x)
                if (canvas.Pixel(x, y) == settings.needleColour) {
                    POINT at = {x, y};
                    // PtInRect leaves out the right and bottom edges, so a corner at 450 covers x
                    // from 450 to 469.
                    ++(PtInRect(&needle, at) ? inside : outside);
                }
        // Without this a needle that was never drawn would pass, as nothing would lie outside
        // either.
        EXPECT_GT(inside, 0);
        EXPECT_EQ(0, outside);
    }
    target = nullptr;
    DeleteDrawingObjects();
}
