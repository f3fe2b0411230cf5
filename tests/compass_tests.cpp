// The compass as the host sees it: a target picked in the list window, a paint on a real
// device context, and the module's GDI calls recorded through its imports.
#include "tests/support/pixels/Canvas.h"
#include "tests/support/imports/GdiRecorder.h"
#include "tests/support/imports/ImportHooks.h"
#include "tests/support/windows/ListWindowDriver.h"
#include "tests/support/host/ModuleTest.h"
#include <cstdio>
#include <cstring>
#include <map>

namespace {

// The default colours, each element's own.
const COLORREF COMPASS = 0x0000CB00;
const COLORREF COMPASS_BORDER = 0x00004B00;
// A COLORREF is 0x00BBGGRR: this one has blue 255, green 216 and red 0, and DISTANCE below is pure
// red. Hex prints the same order, so the expected lines can be compared with these constants
// directly.
const COLORREF NEEDLE = 0x00FFD800;
const COLORREF NEEDLE_BORDER = 0x00947D00;
const COLORREF DISTANCE = 0x000000FF;
const COLORREF COORDS = 0x0000FF00;
const COLORREF SHADOW = 0x00000000;

// The host's own objects and text attributes on the context the module paints on.
struct OwnContext {
    HPEN pen = CreatePen(PS_DOT, 1, RGB(1, 2, 3));
    HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    HFONT font = CreateFontA(13, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "");
    // Alignment and text colour differ from those of a new device context, so a paint that sets
    // defaults instead of restoring what it found is caught. OPAQUE is the default mode, but it
    // differs from the TRANSPARENT that the texts are written with.
    UINT textAlign = TA_RIGHT | TA_BASELINE;
    int backgroundMode = OPAQUE;
    COLORREF textColour = RGB(7, 8, 9);

    // The fixture owns this object and the canvases are locals of the test bodies, so the canvases
    // go first. GDI does not delete a pen, brush or font properly while a context still has it
    // selected.
    ~OwnContext()
    {
        DeleteObject(pen);
        DeleteObject(brush);
        DeleteObject(font);
    }
    void SelectInto(HDC dc) const
    {
        SelectObject(dc, pen);
        SelectObject(dc, brush);
        SelectObject(dc, font);
        SetTextAlign(dc, textAlign);
        SetBkMode(dc, backgroundMode);
        SetTextColor(dc, textColour);
    }
};

std::string Hex(unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%06X", value);
    return text;
}

// A test arranges a target with PickTarget, paints with PaintOn and then reads the recorder,
// either raw through gdi.Calls or as text lines through Drawn. ExpectContextPutBack closes the
// round by checking that the host's context came back as it was lent.
class CompassTest : public ModuleTest {
protected:
    GdiRecorder gdi;
    OwnContext own;

    void SetUp() override
    {
        // Must be set before ModuleTest::SetUp, which starts the module: the six drawing objects
        // are created at start-up, and ObjectNames can only name objects the recorder saw being
        // made.
        host.setup.moduleLoaded = [this](HMODULE module) { gdi.Install(module); };
        ModuleTest::SetUp();
    }

    // Leaves the module on, the target selected and drawing allowed, all of which a paint needs
    // before it draws. The camera's place is left to the caller, through SendPosition. The fatal
    // check ends only this helper; the calling test goes on.
    void PickTarget(const char* name, unsigned x, unsigned y)
    {
        host.Activate(true);
        host.SendDream(name, x, y);
        ListWindowDriver list(host.GameWindow());
        ASSERT_TRUE(list.Exists());
        list.SelectRow(name);
        host.PumpMessages();
        host.SendDrawing(true);
    }

    void PaintOn(const Canvas& canvas)
    {
        own.SelectInto(canvas.Dc());
        // Start-up and selection calls are dropped here, so the checks that follow see this one
        // paint. Created and CreatedFont must still find objects made earlier, so they cannot
        // depend on this list.
        gdi.calls.clear();
        host.Paint(canvas.Dc());
    }

    // Names for the objects a drawing call can meet: the module's six, the stock hollow
    // brush and the host's own.
    std::map<HGDIOBJ, std::string> ObjectNames() const
    {
        std::map<HGDIOBJ, std::string> names = {
            {GetStockObject(NULL_BRUSH), "NULL_BRUSH"}, {own.pen, "own pen"}, {own.brush, "own brush"},
            {own.font, "own font"}};
        // Skips objects that were not created. Otherwise a null handle would get a name in the
        // map, and a drawing call made with a null object would read as if it used the right one.
        auto name = [&](HGDIOBJ object, const char* text) {
            if (object)
                names[object] = text;
        };
        name(gdi.Created("CreatePen", COMPASS), "compassPen");
        name(gdi.Created("CreatePen", COMPASS_BORDER), "compassBorderPen");
        name(gdi.Created("CreatePen", NEEDLE_BORDER), "needleBorderPen");
        name(gdi.Created("CreateSolidBrush", NEEDLE), "needleBrush");
        // The fonts are told apart by height, and 50 and 20 are the heights at 640 by 480. At
        // another size, such as 320 by 240 with 25 and 10, Drawn would call them unknown objects.
        name(gdi.CreatedFont(50), "distanceFont");
        name(gdi.CreatedFont(20), "coordsFont");
        return names;
    }

    // What the paint drew, one line per Ellipse or ExtTextOutA, with what the context held.
    std::vector<std::string> Drawn() const
    {
        std::map<HGDIOBJ, std::string> names = ObjectNames();
        auto name = [&](HGDIOBJ object) {
            auto found = names.find(object);
            // A handle outside the map becomes visible text, so drawing with an unexpected object
            // fails the comparison with a readable line.
            return found == names.end() ? std::string("unknown object") : found->second;
        };
        std::vector<std::string> drawn;
        for (const GdiCall& call : gdi.calls) {
            if (call.function == "Ellipse") {
                drawn.push_back("ellipse " + std::to_string(call.rect.left) + "," + std::to_string(call.rect.top) +
                                " " + std::to_string(call.rect.right) + "," + std::to_string(call.rect.bottom) +
                                " " + name(call.pen) + " " + name(call.brush));
            } else if (call.function == "ExtTextOutA") {
                std::string line = "text " + std::to_string(call.at.x) + "," + std::to_string(call.at.y) + " \"" +
                                   call.text + "\" " + name(call.selectedFont) + " " + Hex(call.textColour) +
                                   " align " + std::to_string(call.textAlign) +
                                   (call.backgroundMode == TRANSPARENT ? " transparent" : " opaque");
                // Adds to the line only when the call carried something extra. The expected lines
                // have no such ending, so comparing them also proves that no options, clip
                // rectangle or spacing were passed.
                if (call.options || call.clipRectangle || call.spacing)
                    line += " with options, rectangle or spacing";
                drawn.push_back(line);
            }
        }
        return drawn;
    }

    void ExpectContextPutBack(HDC dc)
    {
        EXPECT_EQ(own.pen, GetCurrentObject(dc, OBJ_PEN));
        EXPECT_EQ(own.brush, GetCurrentObject(dc, OBJ_BRUSH));
        EXPECT_EQ(own.font, GetCurrentObject(dc, OBJ_FONT));
        EXPECT_EQ(own.textAlign, GetTextAlign(dc));
        EXPECT_EQ(own.backgroundMode, GetBkMode(dc));
        EXPECT_EQ(own.textColour, GetTextColor(dc));
        // Covers the calls since the last clear, which after PaintOn are those of the paint.
        // SelectObject fails on a null handle and leaves the old object in place, so the state
        // checks above could not show such a call.
        for (const GdiCall& call : gdi.Calls("SelectObject"))
            EXPECT_NE(nullptr, call.object) << "a null object was selected";
    }
};

// The whole compass at 640 by 480 with the camera on the target's tile (56, 78): the distance
// is 0 and the needle sits in the ring's centre.
const std::vector<std::string> FULL_COMPASS = {
    "ellipse 360,70 460,170 compassBorderPen NULL_BRUSH",
    "ellipse 360,70 460,170 compassPen NULL_BRUSH",
    "ellipse 400,110 420,130 needleBorderPen NULL_BRUSH",
    "ellipse 400,110 420,130 own pen needleBrush",
    "text 407,98 \"0\" distanceFont 000000 align 6 transparent",
    "text 410,95 \"0\" distanceFont 0000FF align 6 transparent",
    "text 186,219 \"You:    56 , 78\" coordsFont 000000 align 0 transparent",
    "text 188,217 \"You:    56 , 78\" coordsFont 00FF00 align 0 transparent",
    "text 186,240 \"Them: 56 , 78\" coordsFont 000000 align 0 transparent",
    "text 188,238 \"Them: 56 , 78\" coordsFont 00FF00 align 0 transparent",
};

}

// Order matters because later calls paint over earlier ones: the wide border before the narrower
// ring, each shadow before its coloured text. The ring 360,70 to 460,170 and the needle 400,110 to
// 420,130 share the centre (410, 120). The distance's shadow lies 3 pixels left and 3 down, at
// (407, 98) against (410, 95); the coordinate lines use 2.
TEST_F(CompassTest, DrawsEveryElementInOrderWithItsOwnPenBrushFontAndColour)
{
    host.SendPosition(56, 78);
    PickTarget("Well", 56, 78);
    Canvas canvas(640, 480);
    PaintOn(canvas);
    EXPECT_EQ(FULL_COMPASS, Drawn());
    ExpectContextPutBack(canvas.Dc());
}

TEST_F(CompassTest, ShowsTheRingNeedleAndTextsInTheirColoursOnTheDrawing)
{
    host.SendPosition(56, 78);
    PickTarget("Well", 56, 78);
    Canvas canvas(640, 480, RGB(40, 40, 40));
    PaintOn(canvas);

    struct Spot {
        int x, y;
        COLORREF colour;
        const char* what;
    };
    // Pens are centred on the outline. At x = 410 the ring's top edge is y = 70: the 5 pixel
    // border covers 68 to 72 and the 3 pixel ring then covers 69 to 71, so 68 and 72 keep the
    // border's colour.
    const Spot spots[] = {
        {410, 70, COMPASS, "top of the ring"},          {410, 68, COMPASS_BORDER, "border above the ring"},
        {410, 72, COMPASS_BORDER, "border below the ring"}, {360, 120, COMPASS, "left end of the ring"},
        {300, 300, RGB(40, 40, 40), "the game view"},
    };
    for (const Spot& spot : spots)
        EXPECT_EQ(Hex(spot.colour), Hex(canvas.Pixel(spot.x, spot.y))) << spot.what << " at " << spot.x << "," << spot.y;

    // The distance covers most of the needle while it sits in the ring's centre.
    EXPECT_GT(canvas.Count(NEEDLE), 0);
    EXPECT_GT(canvas.Count(NEEDLE_BORDER), 0);
    EXPECT_GT(canvas.Count(DISTANCE), 50);
    EXPECT_GT(canvas.Count(COORDS), 300);
    EXPECT_EQ(0, canvas.Count(own.textColour)) << "drawn in the host's text colour";
}

// The expected layout for one client size. The three pen widths stand in the order the module
// creates the pens, and the six texts in drawing order, each shadow before its coloured copy.
struct SizeCase {
    int width, height;
    RECT ring;
    RECT needle;
    int compassWidth, borderWidth, needleBorderWidth;
    SIZE distanceFont, coordsFont;
    POINT texts[6];
};

TEST_F(CompassTest, ScalesItsLayoutPensAndFontsWithTheGameWindow)
{
    // Lengths are scaled from the 640 by 480 layout and cut to whole numbers. At 800 by 600 the
    // scale is 1.25: the ring's top is 70 * 1.25 = 87.5, so 87, and the border pen 5 * 1.25 =
    // 6.25, so 6. Pen widths follow the horizontal scale: at 960 by 360 the ring's pen is 3 * 1.5
    // = 4.5, so 4, while font heights follow the vertical one, 50 * 0.75 = 37.5, so 37.
    const SizeCase cases[] = {
        {640, 480, {360, 70, 460, 170}, {400, 110, 420, 130}, 3, 5, 2, {18, 50}, {9, 20},
         {{407, 98}, {410, 95}, {186, 219}, {188, 217}, {186, 240}, {188, 238}}},
        {320, 240, {180, 35, 230, 85}, {200, 55, 210, 65}, 1, 2, 1, {9, 25}, {4, 10},
         {{203, 49}, {205, 47}, {93, 109}, {94, 108}, {93, 120}, {94, 119}}},
        {800, 600, {450, 87, 575, 212}, {500, 137, 525, 162}, 3, 6, 2, {22, 62}, {11, 25},
         {{508, 122}, {512, 118}, {232, 273}, {235, 271}, {232, 300}, {235, 297}}},
        {200, 150, {112, 21, 143, 52}, {125, 34, 131, 40}, 0, 1, 0, {5, 15}, {2, 6},
         {{127, 30}, {128, 29}, {58, 68}, {58, 67}, {58, 75}, {58, 74}}},
        // Wider and taller than 4:3, so that each length shows which scale it follows:
        // 1.5 and 0.75000006, then 0.75 and 1.5000001.
        {960, 360, {540, 52, 690, 127}, {600, 82, 630, 97}, 4, 7, 3, {27, 37}, {13, 15},
         {{610, 73}, {615, 71}, {279, 164}, {282, 162}, {279, 180}, {282, 178}}},
        {480, 720, {270, 105, 345, 255}, {300, 165, 315, 195}, 2, 3, 1, {13, 75}, {6, 30},
         {{305, 147}, {307, 142}, {139, 328}, {141, 325}, {139, 360}, {141, 357}}},
    };
    host.SendPosition(56, 78);
    PickTarget("Well", 56, 78);
    for (const SizeCase& size : cases) {
        SCOPED_TRACE(std::to_string(size.width) + " by " + std::to_string(size.height));
        // Cleared before the resize, so that the three pens and two fonts counted below are
        // exactly those this size change made.
        gdi.calls.clear();
        host.Resize(size.width, size.height);
        RECT client;
        GetClientRect(host.GameWindow(), &client);
        // Makes sure that the system really gave the client area this size; the expected numbers
        // mean nothing for any other.
        ASSERT_EQ(size.width, client.right);
        ASSERT_EQ(size.height, client.bottom);

        std::vector<GdiCall> pens = gdi.Calls("CreatePen");
        ASSERT_EQ(3u, pens.size());
        EXPECT_EQ(COMPASS, pens[0].colour);
        EXPECT_EQ(size.compassWidth, pens[0].width);
        EXPECT_EQ(COMPASS_BORDER, pens[1].colour);
        EXPECT_EQ(size.borderWidth, pens[1].width);
        EXPECT_EQ(NEEDLE_BORDER, pens[2].colour);
        EXPECT_EQ(size.needleBorderWidth, pens[2].width);
        for (const GdiCall& pen : pens)
            EXPECT_EQ(PS_SOLID, pen.style);
        std::vector<GdiCall> fonts = gdi.Calls("CreateFontIndirectA");
        ASSERT_EQ(2u, fonts.size());
        EXPECT_EQ(size.distanceFont.cx, fonts[0].font.lfWidth);
        EXPECT_EQ(size.distanceFont.cy, fonts[0].font.lfHeight);
        EXPECT_EQ(size.coordsFont.cx, fonts[1].font.lfWidth);
        EXPECT_EQ(size.coordsFont.cy, fonts[1].font.lfHeight);

        Canvas canvas(size.width, size.height);
        PaintOn(canvas);
        std::vector<GdiCall> ellipses = gdi.Calls("Ellipse");
        ASSERT_EQ(4u, ellipses.size());
        for (int i = 0; i < 4; ++i) {
            // The first two ellipses are the ring's border and the ring, the last two the needle's
            // border and its disc; each pair shares one rectangle.
            const RECT& expected = i < 2 ? size.ring : size.needle;
            EXPECT_TRUE(EqualRect(&expected, &ellipses[i].rect))
                << "ellipse " << i << ": " << ellipses[i].rect.left << "," << ellipses[i].rect.top << " "
                << ellipses[i].rect.right << "," << ellipses[i].rect.bottom;
        }
        std::vector<GdiCall> texts = gdi.Calls("ExtTextOutA");
        ASSERT_EQ(6u, texts.size());
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(size.texts[i].x, texts[i].at.x) << "text " << i;
            EXPECT_EQ(size.texts[i].y, texts[i].at.y) << "text " << i;
        }
        // A ring one pixel wide has about pi times its diameter of pixels.
        EXPECT_GT(canvas.Count(COMPASS), 2 * (size.ring.right - size.ring.left)) << "the ring, at least a pixel wide";
        ExpectContextPutBack(canvas.Dc());
    }
}

TEST_F(CompassTest, WritesTheTextsByteForByteAndCoordinatesAsUnsigned16Bits)
{
    struct TextCase {
        unsigned cameraX, cameraY;
        const char* camera;
    };
    // The camera's coordinates are cut to their low 16 bits and shown unsigned. 0x12345 keeps
    // 0x2345, which is 9029; 0x8000 reads 32768 and not -32768; all bits set gives 65535.
    const TextCase cases[] = {
        {12, 34, "You:    12 , 34"},
        {0, 0, "You:    0 , 0"},
        {0xFFFFFFFFu, 0xFFFFFFFFu, "You:    65535 , 65535"},
        {0x8000, 0x7FFF, "You:    32768 , 32767"},
        {0x12345, 7, "You:    9029 , 7"},
    };
    PickTarget("Far corner", 199, 0);
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.camera);
        host.SendPosition(c.cameraX, c.cameraY);
        Canvas canvas(640, 480);
        PaintOn(canvas);
        std::vector<GdiCall> texts = gdi.Calls("ExtTextOutA");
        ASSERT_EQ(6u, texts.size());
        // The distance is checked where the camera's place is known; here it is any number.
        const std::string distance = texts[0].text;
        EXPECT_EQ(std::string::npos, distance.find_first_not_of("0123456789")) << distance;
        const std::string expected[] = {distance, distance, c.camera, c.camera, "Them: 199 , 0", "Them: 199 , 0"};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(expected[i], texts[i].text);
            EXPECT_EQ(0u, texts[i].options);
            EXPECT_FALSE(texts[i].clipRectangle);
            EXPECT_FALSE(texts[i].spacing);
        }
    }
}

TEST_F(CompassTest, PutsTheContextBackInOrderAfterThePaint)
{
    PickTarget("Well", 56, 78);
    Canvas canvas(640, 480);
    PaintOn(canvas);
    ExpectContextPutBack(canvas.Dc());

    std::vector<std::string> tail;
    std::map<HGDIOBJ, std::string> names = ObjectNames();
    bool afterLastText = false;
    // Walks back from the last call to the last text and inserts each call at the front, so tail
    // ends up in the order the calls were made. Functions not named here are passed over without a
    // trace in tail.
    for (auto call = gdi.calls.rbegin(); call != gdi.calls.rend() && !afterLastText; ++call) {
        if (call->function == "ExtTextOutA")
            afterLastText = true;
        else if (call->function == "SelectObject")
            tail.insert(tail.begin(), "select " + names[call->object]);
        else if (call->function == "SetTextAlign" || call->function == "SetBkMode")
            tail.insert(tail.begin(), call->function + " " + std::to_string(call->value));
        else if (call->function == "SetTextColor")
            tail.insert(tail.begin(), call->function + " " + Hex(call->colour));
    }
    // The font and text attributes come back first, right after the texts, then the pen and the
    // brush. A change to the module's order of restoring has to be repeated here.
    const std::vector<std::string> expected = {
        "select own font", "SetTextAlign " + std::to_string(own.textAlign),
        "SetBkMode " + std::to_string(own.backgroundMode), "SetTextColor " + Hex(own.textColour),
        "select own pen", "select own brush"};
    EXPECT_EQ(expected, tail);
}

TEST_F(CompassTest, LeavesOutWhatTheSystemRefusedAndNeverSelectsNull)
{
    struct Refusal {
        const char* object;
        std::function<bool(const GdiCall&)> refuse;
    };
    // The colour is captured by value because the returned predicate outlives this call; the font
    // helper below does the same with its height.
    auto pen = [](COLORREF colour) {
        return [colour](const GdiCall& c) { return c.function == "CreatePen" && c.colour == colour; };
    };
    auto font = [](LONG height) {
        return [height](const GdiCall& c) { return c.function == "CreateFontIndirectA" && c.font.lfHeight == height; };
    };
    const Refusal refusals[] = {
        {"compassPen", pen(COMPASS)},
        {"compassBorderPen", pen(COMPASS_BORDER)},
        {"needleBorderPen", pen(NEEDLE_BORDER)},
        {"needleBrush", [](const GdiCall& c) { return c.function == "CreateSolidBrush"; }},
        {"distanceFont", font(50)},
        {"coordsFont", font(20)},
        {"", [](const GdiCall&) { return true; }},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(*refusal.object ? refusal.object : "everything");
        // Set before Restart, so that the refusal already applies to the objects made at start-up.
        // The resize to 640 by 480 then builds them again under the same refusal.
        gdi.refuse = refusal.refuse;
        host.Restart();
        host.Resize(640, 480);
        host.SendPosition(56, 78);
        PickTarget("Well", 56, 78);
        Canvas canvas(640, 480);
        PaintOn(canvas);

        std::vector<std::string> expected;
        // A refused object takes only its own lines away: without needleBrush one of the ten is
        // gone and the needle's border stays; without coordsFont the four coordinate texts go and
        // the distance stays.
        for (const std::string& line : FULL_COMPASS)
            if (*refusal.object && line.find(refusal.object) == std::string::npos)
                expected.push_back(line);
        EXPECT_EQ(expected, Drawn());
        ExpectContextPutBack(canvas.Dc());

        // Rebuilds once more with objects missing, so the module has to delete an incomplete set.
        // The font predicates no longer match here, since the heights are now 25 and 10, and a
        // font refused before can be made again.
        host.Resize(320, 240);
        host.Shutdown();
        for (const GdiCall& call : gdi.Calls("DeleteObject"))
            EXPECT_NE(nullptr, call.object) << "a null object was deleted";
        // By now each object recorded as created must have been deleted, whichever of them the
        // system had refused.
        EXPECT_TRUE(gdi.live.empty());
        EXPECT_TRUE(gdi.strayDeletions.empty());
    }
}

TEST_F(CompassTest, KeepsExactlySixObjectsThroughSizeChangesAndNoneAfterShutdown)
{
    std::map<DWORD, int> expectedKinds = {{OBJ_PEN, 3}, {OBJ_BRUSH, 1}, {OBJ_FONT, 2}};
    // Asks GDI for the type of each live handle. A handle that GDI no longer knows gives type 0,
    // an extra key that makes the comparison fail.
    auto kinds = [&] {
        std::map<DWORD, int> found;
        for (HGDIOBJ object : gdi.live)
            ++found[GetObjectType(object)];
        return found;
    };
    EXPECT_EQ(expectedKinds, kinds()) << "after start-up";
    // The repeated 640 by 480 shows that a resize to the size already set rebuilds as well. Three
    // rounds of seven sizes make 21 * 6 = 126 creations, while the number of live objects must
    // stay at six.
    const int sizes[][2] = {{320, 240}, {800, 600}, {200, 150}, {1, 1}, {640, 480}, {640, 480}, {1024, 768}};
    for (int round = 0; round < 3; ++round) {
        for (const auto& size : sizes) {
            size_t created = gdi.creations.size();
            host.Resize(size[0], size[1]);
            EXPECT_EQ(created + 6, gdi.creations.size()) << "rebuilt while the module is off";
            EXPECT_EQ(expectedKinds, kinds()) << "after " << size[0] << " by " << size[1];
        }
    }
    EXPECT_TRUE(gdi.strayDeletions.empty());
    host.Shutdown();
    EXPECT_TRUE(gdi.live.empty()) << gdi.live.size() << " objects left";
    EXPECT_TRUE(gdi.strayDeletions.empty());
}

TEST_F(CompassTest, PaintsTinyAndEmptyClientAreasWithoutHarm)
{
    PickTarget("Well", 56, 78);
    // A frameless game window, so its client area can shrink to nothing.
    SetWindowLongA(host.GameWindow(), GWL_STYLE, WS_POPUP | WS_VISIBLE);
    // The ring's left edge is 360 of 640: for width 3 that is 3 * 360 / 640 = 1.6875, cut to 1,
    // and for width 1 it is 0.5625, cut to 0.
    const int sizes[][3] = {{3, 2, 1}, {1, 1, 0}, {0, 0, 0}};  // width, height, left of the ring
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size[0]) + " by " + std::to_string(size[1]));
        gdi.calls.clear();
        // SWP_FRAMECHANGED makes the system apply the style set above; without it the window could
        // keep its old frame and the client area would not match the size given.
        SetWindowPos(host.GameWindow(), nullptr, 0, 0, size[0], size[1], SWP_NOZORDER | SWP_NOMOVE | SWP_FRAMECHANGED);
        // The size change is handed to the module by hand, and exactly three pens are expected
        // after it, one rebuild for each size.
        host.MessagePump(WM_SIZE, nullptr);
        RECT client;
        GetClientRect(host.GameWindow(), &client);
        ASSERT_EQ(size[0], client.right);
        ASSERT_EQ(size[1], client.bottom);
        std::vector<GdiCall> pens = gdi.Calls("CreatePen");
        ASSERT_EQ(3u, pens.size());
        for (const GdiCall& pen : pens) {
            // Even the 5 pixel border comes to 5 * 3 / 640, cut to 0. GDI takes width 0 as a pen
            // one pixel wide, so creation must still succeed.
            EXPECT_EQ(0, pen.width);
            EXPECT_NE(nullptr, pen.object);
        }

        // The canvas stays 8 by 8 whatever the client area, so that even the 0 by 0 case paints on
        // a real bitmap.
        Canvas canvas(8, 8);
        PaintOn(canvas);
        std::vector<GdiCall> ellipses = gdi.Calls("Ellipse");
        ASSERT_EQ(4u, ellipses.size());
        EXPECT_EQ(size[2], ellipses[0].rect.left);
        EXPECT_EQ(6u, gdi.Calls("ExtTextOutA").size());
        ExpectContextPutBack(canvas.Dc());
    }
}

TEST_F(CompassTest, PaintsNothingWithoutTargetDrawingOrCompass)
{
    // Each case leaves out or takes away one thing that a paint needs, and everything else is in
    // place. So a case that draws points to the one condition the module did not check.
    struct Situation {
        const char* what;
        std::function<void()> arrange;
    };
    const Situation situations[] = {
        {"drawing never allowed", [this] {
             // Spelled out instead of calling PickTarget, which would allow drawing as its last
             // step.
             host.Activate(true);
             host.SendDream("Well", 56, 78);
             ListWindowDriver(host.GameWindow()).SelectRow("Well");
         }},
        {"drawing switched off", [this] {
             PickTarget("Well", 56, 78);
             host.SendDrawing(false);
         }},
        {"no row selected", [this] {
             PickTarget("Well", 56, 78);
             ListWindowDriver(host.GameWindow()).DeselectRow(0);
         }},
        {"compass switched off", [this] {
             PickTarget("Well", 56, 78);
             host.Activate(false);
         }},
        {"the target's record removed", [this] {
             PickTarget("Well", 56, 78);
             host.SendDreamRemove(56, 78);
         }},
    };
    for (const Situation& situation : situations) {
        SCOPED_TRACE(situation.what);
        // Each case starts from a fresh module, so neither a dream nor the drawing permission is
        // carried over from the case before.
        host.Restart();
        situation.arrange();
        host.PumpMessages();
        Canvas canvas(640, 480, RGB(40, 40, 40));
        PaintOn(canvas);
        // The message reads calls[0], which is fine on an empty list: a passing assertion does not
        // evaluate what is streamed into it.
        EXPECT_TRUE(gdi.calls.empty()) << gdi.calls.size() << " GDI calls, the first " << gdi.calls[0].function;
        EXPECT_EQ(640 * 480, canvas.Count(RGB(40, 40, 40)));
    }
}

namespace {

struct ArialFaces {
    int count = 0;
    ENUMLOGFONTEXA first = {};
};

// The system hands over a longer ENUMLOGFONTEXA behind the LOGFONT pointer, hence the cast. Only
// the first face is kept, the others are counted.
int CALLBACK CollectFace(const LOGFONTA* face, const TEXTMETRICA*, DWORD, LPARAM context)
{
    ArialFaces* found = reinterpret_cast<ArialFaces*>(context);
    if (found->count++ == 0)
        found->first = *reinterpret_cast<const ENUMLOGFONTEXA*>(face);
    return 1;
}

}

TEST_F(CompassTest, MakesItsFontsBoldInTheArialFaceTheSystemReports)
{
    ArialFaces found;
    // The zeroed structure also picks the character set, since ANSI_CHARSET is 0; the assertion on
    // lfCharSet below relies on that.
    LOGFONTA wanted = {};
    std::strcpy(wanted.lfFaceName, "Arial");
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExA(screen, &wanted, CollectFace, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    ASSERT_GT(found.count, 0) << "this system has no \"Arial\" face in ANSI_CHARSET";
    ASSERT_STREQ("Arial", found.first.elfLogFont.lfFaceName);
    ASSERT_EQ(ANSI_CHARSET, found.first.elfLogFont.lfCharSet);

    host.Resize(800, 600);
    std::vector<GdiCall> fonts = gdi.Calls("CreateFontIndirectA");
    const SIZE sizes[] = {{18, 50}, {9, 20}, {22, 62}, {11, 25}};
    ASSERT_EQ(4u, fonts.size()) << "two at start-up, two for the new size";
    for (size_t i = 0; i < fonts.size(); ++i) {
        SCOPED_TRACE(i);
        // The expected font is the first face reported, whatever its style: italic, underline and
        // strikeout are cleared, the weight becomes bold and the size is replaced. Every other
        // byte must come through unchanged, which the memcmp checks.
        LOGFONTA expected = found.first.elfLogFont;
        expected.lfItalic = expected.lfUnderline = expected.lfStrikeOut = 0;
        expected.lfWeight = FW_BOLD;
        expected.lfWidth = sizes[i].cx;
        expected.lfHeight = sizes[i].cy;
        EXPECT_STREQ(expected.lfFaceName, fonts[i].font.lfFaceName);
        EXPECT_EQ(FW_BOLD, fonts[i].font.lfWeight);
        EXPECT_EQ(0, std::memcmp(&expected, &fonts[i].font, sizeof expected)) << "the rest of the face's description";

        // The resize replaced the start-up pair, so those two handles are deleted and cannot be
        // selected. The descriptions of all four are checked above; only live fonts are realised.
        if (!gdi.live.count(fonts[i].object))
            continue;
        // Realised in the face the system serves for "Arial", bold.
        HDC dc = CreateCompatibleDC(nullptr);
        // The system may serve another face under the name "Arial". The reference font finds out
        // which one, so the comparison holds for a substitute as well.
        HFONT reference = CreateFontA(20, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
        HGDIOBJ previous = SelectObject(dc, reference);
        char referenceFace[LF_FACESIZE] = "";
        GetTextFaceA(dc, sizeof referenceFace, referenceFace);
        SelectObject(dc, fonts[i].object);
        char face[LF_FACESIZE] = "";
        GetTextFaceA(dc, sizeof face, face);
        TEXTMETRICA metrics = {};
        GetTextMetricsA(dc, &metrics);
        EXPECT_STREQ(referenceFace, face);
        EXPECT_EQ(FW_BOLD, metrics.tmWeight);
        // The module's font has to leave the context here: the module still owns it and deletes it
        // later, which must not happen while it is selected.
        SelectObject(dc, previous);
        DeleteObject(reference);
        DeleteDC(dc);
    }
}

namespace {

// The device contexts the module takes from windows and gives back, through its imports.
struct WindowDc {
    HWND window;
    HDC dc;
    // Lets whole vectors be compared, so that taken and released contexts must agree in number,
    // order and window.
    bool operator==(const WindowDc& other) const { return window == other.window && dc == other.dc; }
};

std::ostream& operator<<(std::ostream& out, const WindowDc& taken)
{
    return out << "{window " << taken.window << ", dc " << taken.dc << "}";
}

// Global because the hooks are plain functions and have no object to write to. They keep their
// contents between rounds, so the test clears them for each host.
std::vector<WindowDc> dcsTaken;
std::vector<WindowDc> dcsReleased;
decltype(&GetDC) nextGetDC;
decltype(&GetWindowDC) nextGetWindowDC;
decltype(&GetDCEx) nextGetDCEx;
decltype(&ReleaseDC) nextReleaseDC;

// Calls on first, because the context is only known afterwards. The three hooks that take a
// context fill the same list, so the test does not depend on which function the module uses.
HDC WINAPI RecordGetDC(HWND window)
{
    HDC dc = nextGetDC(window);
    dcsTaken.push_back({window, dc});
    return dc;
}

HDC WINAPI RecordGetWindowDC(HWND window)
{
    HDC dc = nextGetWindowDC(window);
    dcsTaken.push_back({window, dc});
    return dc;
}

HDC WINAPI RecordGetDCEx(HWND window, HRGN region, DWORD flags)
{
    HDC dc = nextGetDCEx(window, region, flags);
    dcsTaken.push_back({window, dc});
    return dc;
}

int WINAPI RecordReleaseDC(HWND window, HDC dc)
{
    dcsReleased.push_back({window, dc});
    return nextReleaseDC(window, dc);
}

}

// The font lookup at start-up borrows the game window's device context (the screen's when the
// host has no game window); it must hand it back before OnLoad returns, or the context is lost
// to the game's process.
TEST(CompassFontLookup, GivesBackTheDeviceContextItTakesAtStartUp)
{
    for (bool gameWindow : {true, false}) {
        SCOPED_TRACE(gameWindow ? "with a game window" : "without a game window");
        dcsTaken.clear();
        dcsReleased.clear();
        // A host of its own and not the fixture's: the game window can only be left out, and the
        // hooks only be placed, before Start runs the font lookup.
        TestHost host;
        host.setup.gameWindow = gameWindow;
        host.setup.moduleLoaded = [](HMODULE module) {
            HookImport(module, "user32.dll", "GetDC", ImportLayer::RECORDER, RecordGetDC, &nextGetDC);
            HookImport(module, "user32.dll", "GetWindowDC", ImportLayer::RECORDER, RecordGetWindowDC, &nextGetWindowDC);
            HookImport(module, "user32.dll", "GetDCEx", ImportLayer::RECORDER, RecordGetDCEx, &nextGetDCEx);
            HookImport(module, "user32.dll", "ReleaseDC", ImportLayer::RECORDER, RecordReleaseDC, &nextReleaseDC);
        };
        host.Start();
        ASSERT_EQ(1u, dcsTaken.size()) << "one context for the font lookup";
        EXPECT_EQ(gameWindow ? host.GameWindow() : nullptr, dcsTaken[0].window);
        EXPECT_NE(nullptr, dcsTaken[0].dc);
        EXPECT_EQ(dcsTaken, dcsReleased) << "given back once, to the window it came from";

        host.Resize(800, 600);
        host.Shutdown();
        // Both lists still hold the start-up pair, so a context taken during the resize or the
        // shutdown and not given back would make them differ.
        EXPECT_EQ(dcsTaken, dcsReleased) << "no context taken or given back later";
    }
}

TEST_F(CompassTest, PicturesTheCompassOverTheGameWindow)
{
    host.SendPosition(12, 34);
    PickTarget("Well", 56, 78);
    host.paintForwarding = true;
    // RDW_UPDATENOW paints before the call returns, so the compass is on the window when the
    // picture is copied from it.
    RedrawWindow(host.GameWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    host.PumpMessages();

    Canvas picture(640, 480, RGB(255, 255, 255));
    picture.CopyFrom(host.GameWindow());
    EXPECT_EQ(Hex(COMPASS), Hex(picture.Pixel(410, 70)));
    // The point lies 48 pixels right of and 12 below the ring's centre (410, 120), about 49.5
    // away. That is on the ring of radius 50, where the needle sits when the target is on another
    // tile.
    EXPECT_EQ(Hex(NEEDLE), Hex(picture.Pixel(458, 132))) << "the disc's centre, 88 tiles' worth to the lower right";
    EXPECT_GT(picture.Count(DISTANCE), 50);
    EXPECT_GT(picture.Count(COORDS), 300);
    EXPECT_EQ(Hex(RGB(0, 0, 0)), Hex(picture.Pixel(20, 20))) << "the game window's own background";

    char program[MAX_PATH];
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    std::string folder(program);
    folder = folder.substr(0, folder.find_last_of('\\') + 1) + "..\\pictures\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string path = folder + "compass-640x480.png";
    // Removes the picture of an earlier run, so that the signature check below cannot pass on an
    // old file.
    DeleteFileA(path.c_str());
    ASSERT_TRUE(picture.SavePng(path));
    EXPECT_EQ(std::string("\x89PNG\r\n\x1a\n", 8), ReadFileBytes(path).substr(0, 8));
}

TEST_F(CompassTest, PointsTheNeedleTowardTheTargetAndShowsTheDistance)
{
    struct BearingCase {
        const char* name;
        unsigned targetX, targetY;
        unsigned cameraX, cameraY;
        POINT corner;
        const char* distance;
    };
    // The corner is the needle's top left, 10 pixels from its centre on both axes. Two rows
    // further gives (400, 160), centre (410, 170), the ring's lowest point. The next row's tile of
    // the same x lies to the lower left because odd rows are shifted toward smaller x. One tile
    // along the row counts 2 and two rows only 1, as tiles are 62 units apart and rows 16.
    const BearingCase cases[] = {
        {"on the camera's tile", 10, 10, 10, 10, {400, 110}, "0"},
        {"next tile to the right", 11, 10, 10, 10, {449, 117}, "2"},
        {"next tile to the right on an odd row", 11, 11, 10, 11, {449, 117}, "2"},
        {"next tile to the left", 9, 10, 10, 10, {351, 117}, "2"},
        {"two rows further", 10, 12, 10, 10, {400, 160}, "1"},
        {"two rows back", 10, 8, 10, 10, {400, 60}, "1"},
        {"next row's tile of the same x", 10, 11, 10, 10, {361, 140}, "1"},
        {"far corner", 199, 199, 0, 0, {448, 122}, "397"},
    };
    host.Activate(true);
    host.SendDrawing(true);
    ListWindowDriver list(host.GameWindow());
    for (const BearingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Dreams stay in the list from case to case, each on a tile of its own and named after its
        // case, so that SelectRow finds the right one.
        host.SendDream(c.name, c.targetX, c.targetY);
        host.SendPosition(c.cameraX, c.cameraY);
        list.SelectRow(c.name);
        host.PumpMessages();
        Canvas canvas(640, 480);
        PaintOn(canvas);

        std::vector<GdiCall> ellipses = gdi.Calls("Ellipse");
        ASSERT_EQ(4u, ellipses.size());
        const RECT needle = {c.corner.x, c.corner.y, c.corner.x + 20, c.corner.y + 20};
        for (int i = 2; i < 4; ++i)
            EXPECT_TRUE(EqualRect(&needle, &ellipses[i].rect))
                << "needle at " << ellipses[i].rect.left << "," << ellipses[i].rect.top;
        std::vector<GdiCall> texts = gdi.Calls("ExtTextOutA");
        ASSERT_EQ(6u, texts.size());
        EXPECT_EQ(c.distance, texts[0].text);
        EXPECT_EQ(c.distance, texts[1].text);
    }
}
