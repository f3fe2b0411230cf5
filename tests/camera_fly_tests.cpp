// The camera flight as the user and the host see it: Fly and Stop on the list window, the
// ticks of the fly timer, and the camera lines that reach the game client, byte for byte.
#include "tests/support/imports/ImportHooks.h"
#include "tests/support/windows/ListWindowDriver.h"
#include "tests/support/host/ModuleTest.h"
#include "navigation/CameraFly.h"
#include <string>
#include <vector>

namespace {

// Plays the user and the host against a loaded module and compares the texts that reach the game
// client with literal camera lines. OpenWithGoal sets up player, dream and selection; a click on
// Fly or a Tick then makes the module send texts, which pile up in host.clientTexts until a test
// clears them. A step in flight sends four texts and a return to the player three, so an expected
// list also tells which of the two happened. SetTimer calls are recorded through a hook and still
// passed on.
typedef std::vector<std::string> Lines;

const char TILDE[] = "\n~\n";
const char EQUALS[] = "\n=\n";
const char TARGET_LOST[] = "\n(<> Tandrel: Target disappeared!\n";

// Position lines: "\n@", x and y as two digits each counted from ' ', "\n".
const char AT_10_10[] = "\n@ * *\n";
// The high digit comes first: ' ' is 0 and ',' is 44 - 32 = 12, so y is 0 * 95 + 12 = 12. In
// AT_50_60 'R' gives 82 - 32 = 50 and the backslash 92 - 32 = 60.
const char AT_10_12[] = "\n@ * ,\n";
const char AT_10_14[] = "\n@ * .\n";
const char AT_10_18[] = "\n@ * 2\n";
const char AT_11_12[] = "\n@ + ,\n";
const char AT_50_60[] = "\n@ R \\\n";

Lines Step(const std::string& positionLine)
{
    return {EQUALS, TILDE, positionLine, EQUALS};
}

Lines Move(const std::string& positionLine)
{
    return {TILDE, positionLine, EQUALS};
}

struct TimerCall {
    HWND window;
    UINT_PTR id;
    UINT period;
};

std::vector<TimerCall> timerCalls;
decltype(&SetTimer) realSetTimer;

// Passes the call on after recording it, so the list window gets a real timer and KillFlyTimer has
// something to find.
UINT_PTR WINAPI RecordSetTimer(HWND window, UINT_PTR id, UINT period, TIMERPROC procedure)
{
    timerCalls.push_back({window, id, period});
    return realSetTimer(window, id, period, procedure);
}

class CameraFlyTest : public ModuleTest {
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        timerCalls.clear();
        // The hook goes into the loaded module's import table, so it can only be set after
        // ModuleTest::SetUp. Every SetTimer call the tests expect comes later, from a click on
        // Fly.
        ASSERT_TRUE(HookImport(host.Module(), "user32.dll", "SetTimer", ImportLayer::RECORDER, RecordSetTimer,
                               &realSetTimer));
    }

    // The player stands on (px, py), the dream "Goal" on (gx, gy), and the list has it picked.
    ListWindowDriver OpenWithGoal(unsigned px, unsigned py, unsigned gx, unsigned gy)
    {
        host.SendPosition(px, py);
        host.SendDream("Goal", gx, gy);
        host.Activate(true);
        ListWindowDriver list(host.GameWindow());
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function
        // returning a driver cannot do.
        EXPECT_TRUE(list.Exists());
        list.SelectRow("Goal");
        EXPECT_TRUE(list.FlyEnabled());
        return list;
    }

    // Tests by killing: true means a timer was still running and is gone now, false that the
    // module had already killed it.
    bool KillFlyTimer(const ListWindowDriver& list)
    {
        return KillTimer(list.Window(), FLY_TIMER_ID) != FALSE;
    }
};

}

TEST_F(CameraFlyTest, FlyStepsAtOnceOnItsTimerAndWaitsOnTheTarget)
{
    ListWindowDriver list = OpenWithGoal(10, 10, 11, 10);
    list.ClickFly();
    EXPECT_EQ(Lines({"\n=\n", "\n~\n", "\x0A\x40\x20\x2B\x20\x2A\x0A", "\n=\n"}), host.clientTexts);
    EXPECT_EQ("Stop", list.FlyText());
    ASSERT_EQ(1u, timerCalls.size());
    EXPECT_EQ(list.Window(), timerCalls[0].window);
    EXPECT_EQ(FLY_TIMER_ID, timerCalls[0].id);
    EXPECT_EQ(100u, timerCalls[0].period) << "the default fly delay";

    host.clientTexts.clear();
    list.Tick(3);
    EXPECT_TRUE(host.clientTexts.empty()) << "the camera is on the target";
    EXPECT_EQ("Stop", list.FlyText());

    list.ClickFly();
    EXPECT_EQ(Move(AT_10_10), host.clientTexts) << "still flying until stopped";
}

TEST_F(CameraFlyTest, EachTickMovesTheCameraOneStep)
{
    ListWindowDriver list = OpenWithGoal(10, 10, 10, 30);
    list.ClickFly();
    list.Tick(12);
    Lines expected;
    // The letters are y = 12, 14 and so on to 30, ten steps of two rows. The click makes the first
    // and nine ticks the rest; the last three of the twelve ticks find the camera on the target
    // and must add nothing.
    for (char y : std::string(",.02468:<>")) {
        Lines step = Step(std::string("\n@ * ") + y + "\n");
        expected.insert(expected.end(), step.begin(), step.end());
    }
    EXPECT_EQ(expected, host.clientTexts);
}

TEST_F(CameraFlyTest, StopRightAfterFlyBringsTheCameraBackToThePlayer)
{
    ListWindowDriver list = OpenWithGoal(10, 10, 10, 30);
    list.ClickFly();
    host.clientTexts.clear();
    list.ClickFly();
    EXPECT_EQ(Move(AT_10_10), host.clientTexts);
    EXPECT_EQ("Fly", list.FlyText());
    EXPECT_TRUE(list.FlyEnabled());
    EXPECT_FALSE(KillFlyTimer(list)) << "Stop killed the timer";

    host.clientTexts.clear();
    list.Tick();
    EXPECT_TRUE(host.clientTexts.empty());
    list.ClickFly();
    EXPECT_EQ(Step(AT_10_12), host.clientTexts) << "the next flight starts from the player";
}

TEST_F(CameraFlyTest, APositionReportEndsTheFlightOnTheNewTile)
{
    ListWindowDriver list = OpenWithGoal(10, 10, 10, 30);
    list.ClickFly();
    list.Tick();
    host.clientTexts.clear();
    host.SendPosition(50, 60);
    EXPECT_EQ(Move(AT_50_60), host.clientTexts);
    EXPECT_EQ("Fly", list.FlyText());
    EXPECT_FALSE(KillFlyTimer(list));

    host.clientTexts.clear();
    list.Tick();
    host.SendPosition(10, 10);
    EXPECT_TRUE(host.clientTexts.empty()) << "reports after the flight move no camera";
}

TEST_F(CameraFlyTest, BothPositionCodesReadTheSamePayload)
{
    for (bool secondCode : {false, true}) {
        ListWindowDriver list = OpenWithGoal(10, 10, 10, 30);
        list.ClickFly();
        host.clientTexts.clear();
        host.SendPosition(50, 60, secondCode);
        EXPECT_EQ(Move(AT_50_60), host.clientTexts) << (secondCode ? "second code" : "first code");
        host.SendDreamRemove(10, 30);
        // The dream is removed so that the second round picks a newly added row; texts caused by
        // the removal are dropped here. OpenWithGoal also puts the player back from (50, 60) to
        // (10, 10).
        host.clientTexts.clear();
    }
}

TEST_F(CameraFlyTest, WithoutATargetTheFlightWaitsForTheNextOne)
{
    ListWindowDriver list = OpenWithGoal(10, 10, 10, 30);
    host.SendDream("Other", 12, 12);
    list.ClickFly();
    host.clientTexts.clear();
    list.DeselectRow(list.RowOf("Goal"));
    list.Tick(2);
    EXPECT_TRUE(host.clientTexts.empty());
    EXPECT_EQ("Stop", list.FlyText());
    EXPECT_TRUE(list.FlyEnabled());

    list.SelectRow("Other");
    list.Tick();
    EXPECT_EQ(Step(AT_11_12), host.clientTexts) << "from (10, 12) on toward (12, 12)";
}

TEST_F(CameraFlyTest, TheMapResetEndsTheFlightAndLeavesTheCameraWhereItIs)
{
    ListWindowDriver list = OpenWithGoal(10, 10, 10, 30);
    list.ClickFly();
    list.Tick(2);
    host.clientTexts.clear();
    host.SendServerLine("]cc");
    EXPECT_TRUE(host.clientTexts.empty());
    EXPECT_EQ("Fly", list.FlyText());
    EXPECT_FALSE(KillFlyTimer(list)) << "the reset killed the timer";

    // The texts are not cleared after this tick, so a camera move by the ended flight would show
    // up as extra lines in the comparison below.
    list.Tick();
    host.SendDream("Goal", 10, 20);
    list.SelectRow("Goal");
    list.ClickFly();
    EXPECT_EQ(Step(AT_10_18), host.clientTexts) << "the camera stayed on (10, 16)";
}

TEST_F(CameraFlyTest, LosingTheTargetsRecordStopsTheFlightBeforeTheNotice)
{
    ListWindowDriver list = OpenWithGoal(10, 10, 10, 30);
    list.ClickFly();
    list.Tick();
    // Two steps of four texts each, from the click and the tick. Index 6 is the third text of the
    // second step, its position line; the fatal check keeps that index in range.
    ASSERT_EQ(8u, host.clientTexts.size());
    EXPECT_EQ(AT_10_14, host.clientTexts[6]) << "the camera is away from the player";
    host.clientTexts.clear();
    host.SendDreamRemove(10, 30);
    EXPECT_EQ(Lines({TILDE, AT_10_10, EQUALS, TARGET_LOST}), host.clientTexts);
    EXPECT_EQ("Fly", list.FlyText());
    EXPECT_FALSE(list.FlyEnabled());
    EXPECT_FALSE(KillFlyTimer(list));
}

TEST_F(CameraFlyTest, ClosingTheWindowWhileFlyingBringsTheCameraBack)
{
    ListWindowDriver list = OpenWithGoal(10, 10, 10, 30);
    list.ClickFly();
    list.Tick();
    host.clientTexts.clear();
    list.Close();
    EXPECT_FALSE(list.Exists());
    EXPECT_EQ(Move(AT_10_10), host.clientTexts);
    EXPECT_EQ(1u, host.activeCalls.size());
}
