// The compass's fonts on a system without an "Arial" face: ctest runs this suite in a Wine
// prefix made with TANDREL_NO_ARIAL set, where nothing answers to that name.
#include "tests/support/pixels/Canvas.h"
#include "tests/support/imports/GdiRecorder.h"
#include "tests/support/windows/ListWindowDriver.h"
#include "tests/support/host/ModuleTest.h"
#include <cstring>

namespace {

// Checks the compass's fonts and texts where no face is called "Arial": the fixture first proves
// that by enumeration, then records the module's GDI calls from its start. This callback counts
// the faces through the int that ArialFaces passes as context, and returns nonzero so that the
// enumeration goes on.
int CALLBACK CountFace(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM context)
{
    ++*reinterpret_cast<int*>(context);
    return 1;
}

int ArialFaces()
{
    LOGFONTA wanted = {};
    std::strcpy(wanted.lfFaceName, "Arial");
    int count = 0;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExA(screen, &wanted, CountFace, reinterpret_cast<LPARAM>(&count), 0);
    ReleaseDC(nullptr, screen);
    return count;
}

class NoArialTest : public ModuleTest {
protected:
    GdiRecorder gdi;

    void SetUp() override
    {
        ASSERT_EQ(0, ArialFaces()) << "run this suite in a Wine prefix made with TANDREL_NO_ARIAL set";
        // Set before ModuleTest::SetUp loads the module, or the two fonts made at start-up would
        // be missing from the four the first test expects.
        host.setup.moduleLoaded = [this](HMODULE module) { gdi.Install(module); };
        ModuleTest::SetUp();
    }
};

}

TEST_F(NoArialTest, FontsKeepTheBareTemplateWithOnlyTheirSizes)
{
    host.Resize(320, 240);
    std::vector<GdiCall> fonts = gdi.Calls("CreateFontIndirectA");
    const SIZE sizes[] = {{18, 50}, {9, 20}, {9, 25}, {4, 10}};
    ASSERT_EQ(4u, fonts.size()) << "two at start-up, two for the new size";
    for (size_t i = 0; i < fonts.size(); ++i) {
        SCOPED_TRACE(i);
        // All zero but for the sizes: no face name, weight 0. The memcmp covers the whole name
        // array, so bytes left behind its NUL would fail too.
        LOGFONTA expected = {};
        expected.lfWidth = sizes[i].cx;
        expected.lfHeight = sizes[i].cy;
        EXPECT_EQ(0, std::memcmp(&expected, &fonts[i].font, sizeof expected))
            << "face \"" << fonts[i].font.lfFaceName << "\" weight " << fonts[i].font.lfWeight;
        EXPECT_NE(nullptr, fonts[i].object);
    }
}

TEST_F(NoArialTest, StillWritesTheTextsInTheDefaultFace)
{
    host.SendPosition(12, 34);
    host.Activate(true);
    host.SendDream("Well", 56, 78);
    ListWindowDriver(host.GameWindow()).SelectRow("Well");
    host.SendDrawing(true);
    Canvas canvas(640, 480);
    host.Paint(canvas.Dc());

    std::vector<GdiCall> texts = gdi.Calls("ExtTextOutA");
    ASSERT_EQ(6u, texts.size());
    // Index 2 is the same text as shadow; index 3 is the coloured one.
    EXPECT_EQ("You:    12 , 34", texts[3].text);
    EXPECT_GT(canvas.Count(RGB(0, 255, 0)), 100) << "the coordinate lines in their colour";
}
