// The stand-in host program as a person runs it: session scripts replayed against the module,
// the complaint about a bad line, and the pictures and transcript a run leaves behind.
#include "tests/support/host/HostProgram.h"
#include "tests/support/pixels/PngPixels.h"
#include "tests/support/windows/ScreenScale.h"
#include "tests/support/host/TestHost.h"
#include <gtest/gtest.h>
#include <commctrl.h>

namespace {

const unsigned long EXIT_BAD_SESSION = 2;

struct BadLine {
    std::string line;
    std::string message;
};

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Polls what another process does, for up to ten seconds.
template <typename Condition>
bool WaitUntil(Condition holds)
{
    DWORD start = GetTickCount();
    while (!holds()) {
        if (GetTickCount() - start > 10000)
            return false;
        Sleep(20);
    }
    return true;
}

}

// Every line is read before the module is even loaded, so nothing of the script runs.
TEST(StandInHost, ABadLineStopsTheRunBeforeAnythingHappensAndNamesFileLineAndFault)
{
    const BadLine cases[] = {
        {"jump 1 2", "unknown word \"jump\""},
        {"dream 12 14", "missing argument, expected: dream X Y NAME"},
        {"dream-remove 1", "missing argument, expected: dream-remove X Y"},
        {"tick", "missing argument, expected: tick COUNT"},
        {"select", "missing argument, expected: select TEXT"},
        {"size 800", "missing argument, expected: size WIDTH HEIGHT"},
        {"position 1 2 3", "too many arguments, expected: position X Y"},
        {"fly now", "too many arguments, expected: fly"},
        {"position ten 10", "X is not a number: \"ten\""},
        {"object 12x 1 2", "ID is not a number: \"12x\""},
        {"wait soon", "MILLISECONDS is not a number: \"soon\""},
        {"dream 12 65536 Old Mill", "Y does not fit 16 bits: 65536"},
        {"object 4242 -32769 0", "X does not fit 16 bits: -32769"},
        {"object 8388608 1 2",
         "ID 8388608 cannot be carried to the module: use 0 to 8388607, -8388608 to -1, or 4286578688 to 4294967295"},
        {"object -8388609 1 2",
         "ID -8388609 cannot be carried to the module: use 0 to 8388607, -8388608 to -1, or 4286578688 to 4294967295"},
        {"size 8 600", "WIDTH must be 16 to 4096: 8"},
        {"tick 0", "COUNT must be 1 to 100000: 0"},
        {"drawing maybe", "expected on or off: \"maybe\""},
        {"mode trees", "expected dreams or objects: \"trees\""},
        {"fill both", "expected dreams or objects: \"both\""},
        {"options apply", "expected ok or cancel: \"apply\""},
        {"options ok fly-delay", "expected FIELD=VALUE: \"fly-delay\""},
        {"options ok fly-delay=fast", "fly-delay is not a number: \"fast\""},
        {"options ok needle=1,2", "needle needs RED,GREEN,BLUE: \"1,2\""},
        {"options ok needle=1,2,x", "needle blue is not a number: \"x\""},
        {"options cancel colour=1,2,3", "unknown options field \"colour\""},
        {"screenshot desk a.png", "expected game, list or options: \"desk\""},
        {"screenshot game ..\\a.png", "the picture needs a plain file name ending in .png: \"..\\a.png\""},
        {"screenshot game a.bmp", "the picture needs a plain file name ending in .png: \"a.bmp\""},
        {"film 7", "missing argument, expected: film TICKS FILE.png"},
        {"film 32 flight.png", "TICKS must be 1 to 31: 32"},
        {"film 7 flight.gif", "the picture needs a plain file name ending in .png: \"flight.gif\""},
        {"dream 1 1 " + std::string(2048, 'n'), "the name is longer than 2047 bytes"},
    };
    ScratchFolder scratch;
    for (const BadLine& bad : cases) {
        SCOPED_TRACE(bad.line.substr(0, 40));
        std::string script = scratch.Write("bad.session", "# the fourth line is bad\nsay before\n\n" + bad.line +
                                                              "\nsay after\nscreenshot game after.png\n");
        std::string out = scratch.Path() + "out";
        HostProgramRun run = RunHostProgram({"--out", out, script}, scratch);
        EXPECT_EQ(EXIT_BAD_SESSION, run.exitCode);
        EXPECT_EQ(script + ":4: " + bad.message + "\n", run.err);
        EXPECT_EQ("", run.out);
        EXPECT_FALSE(FileExists(out)) << "the output folder was made";
    }
}

// A line that reads well but asks for what the windows do not offer stops the run there: the
// lines before it have run, the ones after it have not.
TEST(StandInHost, ALineTheWindowsCannotCarryOutStopsTheRunAtThatLine)
{
    struct Case {
        std::string before;
        BadLine bad;
    } cases[] = {
        {"say ready", {"select New Mill", "no row of the list reads \"New Mill\""}},
        {"mode objects", {"select 5", "no row of the list reads \"5\""}},
        {"say ready", {"fly", "the \"Fly\" button is disabled (no row is selected)"}},
        {"say ready", {"stop", "the button reads \"Fly\", not \"Stop\""}},
        {"say ready", {"activate on", "the module is on already; the host switches it on only while it is off"}},
        {"say ready", {"options ok fly-delay=5", "the options dialog is not open (\"beckon\" opens it)"}},
        {"say ready", {"screenshot options o.png", "the options dialog is not open (\"beckon\" opens it)"}},
        {"close", {"mode objects", "the list window is not open (\"activate on\" opens it)"}},
        {"close", {"screenshot list l.png", "the list window is not open (\"activate on\" opens it)"}},
        {"activate off", {"fly", "the list window is not open (\"activate on\" opens it)"}},
    };
    ScratchFolder scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before + " / " + c.bad.line);
        std::string script = scratch.Write("bad.session", "dream 12 14 Old Mill\nobject 4242 3 4\nactivate on\n" +
                                                              c.before + "\nscreenshot game before.png\n" + c.bad.line +
                                                              "\nsay after\nscreenshot game after.png\n");
        std::string out = scratch.Path() + "out\\";
        HostProgramRun run = RunHostProgram({"--out", out, script}, scratch);
        EXPECT_EQ(EXIT_BAD_SESSION, run.exitCode);
        EXPECT_EQ(script + ":6: " + c.bad.message + "\n", run.err);
        EXPECT_TRUE(FileExists(out + "before.png"));
        EXPECT_FALSE(FileExists(out + "after.png"));
        EXPECT_TRUE(Contains(run.out, "bad.session:5: wrote before.png")) << run.out;
        EXPECT_FALSE(Contains(run.out, "after")) << run.out;
        DeleteFileA((out + "before.png").c_str());
    }
}

// Camera (10, 10) toward the dream at (13, 14): the steps go through (11, 10), (12, 11) and
// (12, 12); then the server removes the dream, and the camera is sent back to the player.
TEST(StandInHost, TheFlightThatLosesItsTargetSendsTheClientExactlyTheseBytes)
{
    ScratchFolder scratch;
    std::string out = scratch.Path() + "out\\";
    HostProgramRun run =
        RunHostProgram({"--out", out, ProgramFolder() + "examples\\flight-loses-target.session"}, scratch);
    ASSERT_EQ(0ul, run.exitCode) << run.err;

    const char transcript[] =
        "flight-loses-target.session:10  \\n=\\n\n"
        "flight-loses-target.session:10  \\n~\\n\n"
        "flight-loses-target.session:10  \\n@ + *\\n\n"
        "flight-loses-target.session:10  \\n=\\n\n"
        "flight-loses-target.session:11  \\n=\\n\n"
        "flight-loses-target.session:11  \\n~\\n\n"
        "flight-loses-target.session:11  \\n@ , +\\n\n"
        "flight-loses-target.session:11  \\n=\\n\n"
        "flight-loses-target.session:11  \\n=\\n\n"
        "flight-loses-target.session:11  \\n~\\n\n"
        "flight-loses-target.session:11  \\n@ , ,\\n\n"
        "flight-loses-target.session:11  \\n=\\n\n"
        "flight-loses-target.session:14  \\n~\\n\n"
        "flight-loses-target.session:14  \\n@ * *\\n\n"
        "flight-loses-target.session:14  \\n=\\n\n"
        "flight-loses-target.session:14  \\n(<> Tandrel: Target disappeared!\\n\n";
    EXPECT_EQ(transcript, ReadFileBytes(out + "transcript.txt"));

    const std::string step = "\n=\n\n~\n";
    const std::string stream = step + "\n@\x20\x2B\x20\x2A\n\n=\n" + step + "\n@\x20\x2C\x20\x2B\n\n=\n" + step +
                               "\n@\x20\x2C\x20\x2C\n\n=\n" + "\n~\n\n@\x20\x2A\x20\x2A\n\n=\n" +
                               "\n(<> Tandrel: Target disappeared!\n";
    EXPECT_EQ(stream, ReadFileBytes(out + "client-stream.bin"));
    EXPECT_EQ(72u, ReadFileBytes(out + "config.cfg").size());
}

// A person at the game window: F2 switches the module on, which opens its list window with what
// the script reported, and off again from the list; F3 opens the options dialog; closing the
// game window shuts the module down, which saves its settings. Each key is sent once the host
// shows that it has done what the one before asked, and the first once the script has run.
TEST(StandInHost, TheInteractiveGameWindowAnswersItsKeysAndShutsTheModuleDownWhenClosed)
{
    ScratchFolder scratch;
    std::string out = scratch.Path() + "out\\";
    std::string script = scratch.Write("start.session", "dream 12 14 Old Mill\ndream 3 4 Ford\nposition 10 10\n");
    RunningHostProgram program({"--out", out, "--interactive", script}, scratch);
    HWND game = program.WaitForWindow("TandrelStandInGame");
    ASSERT_TRUE(game);
    auto scriptReplayed = [&scratch] {
        return Contains(ReadFileBytes(scratch.Path() + "host-stdout.txt"), "the game window is open");
    };
    ASSERT_TRUE(WaitUntil(scriptReplayed)) << "the script was not replayed";

    PostMessageA(game, WM_KEYDOWN, VK_F2, 0);
    HWND list = program.WaitForOwnedWindow(game, "Tandrel");
    ASSERT_TRUE(list);
    // The window is found as soon as it exists, before the module has filled its list.
    auto rowCount = [list] { return SendMessageA(GetDlgItem(list, 1003), LVM_GETITEMCOUNT, 0, 0); };
    WaitUntil([&rowCount] { return rowCount() >= 2; });
    EXPECT_EQ(2, rowCount());

    PostMessageA(game, WM_KEYDOWN, VK_F3, 0);
    EXPECT_TRUE(program.WaitForOwnedWindow(game, "Tandrel Options")) << "F3 calls Beckon";

    // The host's keys work while the list window has the focus too.
    PostMessageA(GetDlgItem(list, 1003), WM_KEYDOWN, VK_F2, 0);
    EXPECT_TRUE(WaitUntil([list] { return !IsWindow(list); })) << "F2 again switches the module off";

    PostMessageA(game, WM_CLOSE, 0, 0);
    HostProgramRun run = program.Finish();
    EXPECT_EQ(0ul, run.exitCode) << run.err;
    EXPECT_TRUE(Contains(run.out, "texts sent to the client")) << run.out;
    EXPECT_EQ(72u, ReadFileBytes(out + "config.cfg").size());
}

// Between lines the fly timer moves nothing; "wait" runs the real loop, whose timer ticks step
// the flight at the module's fly delay (100 ms unless the options say otherwise).
TEST(StandInHost, WaitLetsTheRealFlyTimerStepTheFlight)
{
    ScratchFolder scratch;
    std::string out = scratch.Path() + "out\\";
    std::string script = scratch.Write("wait.session", "dream 10 40 Far Ford\nposition 10 10\nactivate on\n"
                                                       "select Far Ford\nfly\nsay flying\nwait 1000\nstop\n");
    HostProgramRun run = RunHostProgram({"--out", out, script}, scratch);
    ASSERT_EQ(0ul, run.exitCode) << run.err;
    std::string transcript = ReadFileBytes(out + "transcript.txt");
    auto linesOf = [&transcript](const std::string& source) {
        size_t count = 0;
        for (size_t at = transcript.find(source); at != std::string::npos; at = transcript.find(source, at + 1))
            ++count;
        return count;
    };
    EXPECT_EQ(4u, linesOf("wait.session:5  ")) << "the first step, taken at once";
    EXPECT_EQ(0u, linesOf("wait.session:6  "));
    size_t timerSteps = linesOf("wait.session:7  ") / 4;
    EXPECT_GE(timerSteps, 2u) << transcript;
    EXPECT_LE(timerSteps, 14u) << "no more steps than the camera needs to reach the target";
    EXPECT_EQ(3u, linesOf("wait.session:8  ")) << "Stop brings the camera back";
}

namespace {

const COLORREF COMPASS = RGB(0, 203, 0);
const COLORREF COMPASS_BORDER = RGB(0, 75, 0);
const COLORREF NEEDLE = RGB(0, 216, 255);
const COLORREF DISTANCE = RGB(255, 0, 0);
const COLORREF CAMERA_COORDS = RGB(0, 255, 0);

int CountIn(const Picture& picture, RECT box, COLORREF colour)
{
    int count = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            count += picture.At(x, y) == colour;
    return count;
}

Picture Read(const std::string& path)
{
    Picture picture;
    EXPECT_TRUE(ReadPng(path, picture)) << path;
    return picture;
}

unsigned Field(const std::string& config, size_t offset)
{
    unsigned value = 0;
    for (int byte = 3; byte >= 0; --byte)
        value = value << 8 | static_cast<unsigned char>(config[offset + byte]);
    return value;
}

std::string Hex(COLORREF colour)
{
    char text[16];
    snprintf(text, sizeof text, "0x%06lX", static_cast<unsigned long>(colour));
    return text;
}

}

// The tour picks "Old Mill" at (14, 18) from the camera on (10, 10): a bearing of about
// (0.877, 0.481) and a distance of 9. The compass's ring is a circle of radius 50 around
// (410, 120) on a 640 by 480 view, drawn 3 pixels wide over a border 5 pixels wide.
TEST(StandInHost, TheTourLeavesPicturesWithTheCompassWhereItsGeometryPutsIt)
{
    ScratchFolder scratch;
    std::string out = scratch.Path() + "out\\";
    HostProgramRun run = RunHostProgram({"--out", out, ProgramFolder() + "examples\\tour.session"}, scratch);
    ASSERT_EQ(0ul, run.exitCode) << run.err;

    Picture compass = Read(out + "tour-compass.png");
    ASSERT_EQ(640, compass.width);
    ASSERT_EQ(480, compass.height);
    struct Spot {
        int x, y;
        COLORREF colour;
    } spots[] = {
        {360, 120, COMPASS}, {358, 120, COMPASS_BORDER}, {362, 120, COMPASS_BORDER},
        {410, 70, COMPASS},  {410, 68, COMPASS_BORDER},  {460 - 1, 120, COMPASS},
        {410, 170 - 1, COMPASS},
        // The needle's disc, 20 pixels across, with its corner at (443, 134).
        {453, 144, NEEDLE},  {446, 144, NEEDLE},         {453, 137, NEEDLE},
    };
    for (const Spot& spot : spots)
        EXPECT_EQ(Hex(spot.colour), Hex(compass.At(spot.x, spot.y))) << "at " << spot.x << ", " << spot.y;
    EXPECT_GT(CountIn(compass, {395, 95, 425, 145}, DISTANCE), 100) << "the distance inside the ring";
    EXPECT_GT(CountIn(compass, {188, 217, 300, 237}, CAMERA_COORDS), 100) << "the \"You:\" line";
    EXPECT_EQ(0, CountIn(compass, {0, 0, 350, 200}, COMPASS)) << "no ring outside its place";

    // At 800 by 600 the ring's corner is (450, 87) and it is 125 pixels across.
    Picture large = Read(out + "tour-compass-800x600.png");
    ASSERT_EQ(800, large.width);
    ASSERT_EQ(600, large.height);
    EXPECT_EQ(Hex(COMPASS), Hex(large.At(450, 149)));
    EXPECT_EQ(Hex(COMPASS_BORDER), Hex(large.At(447, 149)));
    EXPECT_EQ(Hex(COMPASS), Hex(large.At(512, 87)));

    // OK in the options dialog made the needle orange; now it points at "Crystal Lake" on (9, 15),
    // with its disc's corner at (364, 144).
    Picture orange = Read(out + "tour-orange-needle.png");
    EXPECT_EQ(Hex(RGB(255, 96, 0)), Hex(orange.At(374, 154)));
    EXPECT_EQ(0, CountIn(orange, {0, 0, 640, 480}, NEEDLE));

    // The map reset drops the target, and the compass is gone.
    Picture reset = Read(out + "tour-reset.png");
    EXPECT_EQ(0, CountIn(reset, {350, 60, 470, 180}, COMPASS));

    Picture list = Read(out + "tour-list-dreams.png");
    EXPECT_EQ(AcrossTheScreen(225), list.width);
    EXPECT_EQ(DownTheScreen(425), list.height);
    Picture options = Read(out + "tour-options.png");
    EXPECT_GT(options.width, 300);

    // The flight filmed: the view as Fly left it and after each of 7 ticks, at half size in rows
    // of four 320 by 240 frames, 6 pixels apart. The ring stays in every frame around (205, 60);
    // the needle's disc rides the ring until the seventh tick puts the camera on the target, and
    // then sits in the middle.
    Picture flight = Read(out + "tour-flight.png");
    ASSERT_EQ(6 + 4 * 326, flight.width);
    ASSERT_EQ(6 + 2 * 246, flight.height);
    for (int frame = 0; frame < 8; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        int left = 6 + frame % 4 * 326;
        int top = 6 + frame / 4 * 246;
        RECT cell = {left, top, left + 320, top + 240};
        RECT middle = {left + 195, top + 50, left + 215, top + 70};
        EXPECT_GT(CountIn(flight, cell, COMPASS), 20);
        int needle = CountIn(flight, cell, NEEDLE);
        EXPECT_GT(needle, 0);
        EXPECT_EQ(frame < 7 ? 0 : needle, CountIn(flight, middle, NEEDLE));
    }

    std::string config = ReadFileBytes(out + "config.cfg");
    ASSERT_EQ(72u, config.size());
    EXPECT_EQ("TAND", config.substr(0, 4));
    EXPECT_EQ(50u, Field(config, 28)) << "the fly delay typed into the options dialog";
    EXPECT_EQ(Hex(RGB(255, 96, 0)), Hex(Field(config, 40))) << "the needle colour typed into it";
    EXPECT_TRUE(Contains(ReadFileBytes(out + "transcript.txt"), "tour.session:20  \\n=\\n\n"));
}
