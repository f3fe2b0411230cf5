// The module lives for hours inside the game's process: what it takes it must give back. Its
// heap blocks are counted through its imports of the C library's allocation functions and, from
// outside, by walking every heap of the process; the first rounds of a loop bring the heaps to
// their working size, so a loop is measured from after them. Its GDI objects are counted from
// its create and delete calls, since the system's own count answers 0 under Wine. A long run
// takes
//   leak_tests.exe --confirmations=N
// for the number of option confirmations among the thousand size changes (100 by default).
#include "tests/support/imports/AllocationCounter.h"
#include "tests/support/imports/GdiRecorder.h"
#include "tests/support/host/HeapUse.h"
#include "tests/support/windows/ListWindowDriver.h"
#include "tests/support/host/ModuleRemains.h"
#include "tests/support/windows/OptionsDialogDriver.h"
#include "tests/support/host/StartingThreads.h"
#include "tests/support/host/TestHost.h"
#include "windows/Resource.h"
#include <commctrl.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <string>

namespace {

int confirmations = 100;

// The bytes 40,000 dreams (a tile and a 50-byte name) and 40,000 delta objects (a tile and an
// id) hold themselves. The module keeps its records in blocks of many, so with both grids full
// its heap may hold a little more for the blocks' bookkeeping and their free slots, no more.
const size_t BOTH_GRIDS_FULL = 40000 * (4 + 50) + 40000 * (4 + 4);
const size_t BOOKKEEPING = BOTH_GRIDS_FULL / 50;

class LeakTest : public testing::Test {
protected:
    GdiRecorder gdi;
    AllocationCounter allocations;
    TestHost host;

    void SetUp() override
    {
        host.setup.moduleLoaded = [this](HMODULE module) {
            gdi.Install(module);
            allocations.Install(module);
        };
        host.Start();
    }

    void TearDown() override
    {
        host.Stop();
        EXPECT_EQ(0u, allocations.Overruns()) << "heap blocks written past their end";
    }

    // The recorder keeps every call; a test that walks the heaps keeps its records from growing.
    void ForgetGdiCalls()
    {
        gdi.calls.clear();
        gdi.creations.clear();
    }
};

INT_PTR CALLBACK LeaveTheDialogToTheSystem(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

// What the system's own dialog code keeps of the given number of options dialogs made from the
// module's template and destroyed, with a procedure that does nothing: none under the common
// controls 5, about 1.5 KB a dialog under Wine's 6.0. The module answers only for the rest.
SIZE_T SystemsShareOfDialogs(TestHost& host, int dialogs)
{
    auto makeAndDestroy = [&host] {
        DestroyWindow(CreateDialogParamA(host.Module(), MAKEINTRESOURCEA(IDD_OPTIONS), host.GameWindow(),
                                         LeaveTheDialogToTheSystem, 0));
        host.PumpMessages();
    };
    for (int warmUp = 0; warmUp < 10; ++warmUp)
        makeAndDestroy();
    SIZE_T before = HeapBytesInUse();
    for (int dialog = 0; dialog < dialogs; ++dialog)
        makeAndDestroy();
    SIZE_T after = HeapBytesInUse();
    return after > before ? after - before : 0;
}

void FillBothGrids(TestHost& host)
{
    for (int slot = 0; slot < 40000; ++slot) {
        host.SendDream("a dream with a name of some length", slot % 200, slot / 200);
        host.SendDeltaObject(1 + slot, slot % 200, slot / 200);
    }
}

}

TEST_F(LeakTest, FillingBothGridsAndResettingAHundredTimesGivesEveryBlockBack)
{
    size_t blocks = allocations.Blocks();
    size_t bytes = allocations.Bytes();
    FillBothGrids(host);
    host.SendServerLine("]cc");
    SIZE_T heap = HeapBytesInUse();

    for (int round = 0; round < 100; ++round) {
        FillBothGrids(host);
        ASSERT_LE(bytes + BOTH_GRIDS_FULL, allocations.Bytes()) << "round " << round << ": both grids full";
        ASSERT_GE(bytes + BOTH_GRIDS_FULL + BOOKKEEPING, allocations.Bytes()) << "round " << round << ": both grids full";
        host.SendServerLine("]cc");
        ASSERT_EQ(blocks, allocations.Blocks()) << "round " << round << ": after the map reset";
    }
    EXPECT_EQ(bytes, allocations.Bytes());
    SIZE_T heapAfter = HeapBytesInUse();
    EXPECT_EQ(heap, heapAfter) << "bytes in use in the process's heaps";
    EXPECT_EQ(6u, gdi.live.size());
    printf("101 fills of 80,000 records and resets: module heap %zu blocks before, %zu at most, %zu after; "
           "process heaps %lu bytes after the first round, %lu after the last\n",
           blocks, allocations.PeakBlocks(), allocations.Blocks(), static_cast<unsigned long>(heap),
           static_cast<unsigned long>(heapAfter));
}

TEST_F(LeakTest, AThousandSizeChangesAndConfirmationsKeepExactlySixObjects)
{
    const int sizes[][2] = {{640, 480}, {0, 0}, {1, 1}, {200, 150}, {1000, 700}, {320, 240}, {800, 600}};
    const int rounds = 1000;
    int every = confirmations > 0 ? std::max(1, rounds / confirmations) : rounds + 1;
    size_t blocks = allocations.Blocks();
    size_t bytes = allocations.Bytes();
    int warmUp = std::min(rounds / 10, 7 * every);
    SIZE_T heap = 0;
    SIZE_T heapAfter = 0;
    int confirmed = 0;
    for (int round = 0; round < rounds; ++round) {
        const int* size = sizes[round % 7];
        host.Resize(size[0], size[1]);
        if (round % every == 0 && confirmed < confirmations) {
            host.Beckon();
            OptionsDialogDriver options(host.GameWindow());
            ASSERT_TRUE(options.Exists());
            options.SetField(IDC_COMPASS_RED, std::to_string(round % 256));
            options.SetField(IDC_FLY_DELAY, std::to_string(round));
            options.ClickOk();
            host.PumpMessages();
            ++confirmed;
        }
        ForgetGdiCalls();
        ASSERT_EQ(6u, gdi.live.size()) << "round " << round;
        // From one round to the next the process's heaps swing by a block and back, and which
        // of the two sizes falls on even rounds depends on the process's layout (even on the
        // folder it runs from): each figure is the most they hold over two rounds of the seven
        // sizes, at the same point of a round, early and at the end.
        if (round >= warmUp && round < warmUp + 14)
            heap = std::max(heap, HeapBytesInUse());
        if (round >= rounds - 14)
            heapAfter = std::max(heapAfter, HeapBytesInUse());
    }
    EXPECT_TRUE(gdi.strayDeletions.empty());
    EXPECT_EQ(blocks, allocations.Blocks());
    EXPECT_EQ(bytes, allocations.Bytes());
    EXPECT_TRUE(host.messageBoxes.empty());
    EXPECT_FALSE(OptionsDialogDriver(host.GameWindow()).Exists());
    const SIZE_T systemsShare = SystemsShareOfDialogs(host, confirmed);
    EXPECT_LE(heapAfter, heap + systemsShare) << "bytes in use in the process's heaps";
    printf("%d size changes and %d confirmations: GDI objects %zu, module heap %zu blocks before and %zu after; "
           "process heaps %lu bytes after the first rounds, %lu after the last, of which the system's dialog code "
           "keeps %lu for as many dialogs\n",
           rounds, confirmed, gdi.live.size(), blocks, allocations.Blocks(), static_cast<unsigned long>(heap),
           static_cast<unsigned long>(heapAfter), static_cast<unsigned long>(systemsShare));
}

// A flight at the shortest delay, the options dialog open and landmarks stored when the host
// shuts the module down: nothing of the module's may stay behind, not even for a tick.
TEST_F(LeakTest, AfterShutdownNoWindowTimerObjectOrBlockOfTheModuleRemains)
{
    host.Beckon();
    OptionsDialogDriver options(host.GameWindow());
    options.SetField(IDC_FLY_DELAY, "1");
    options.ClickOk();
    for (int i = 0; i < 50; ++i)
        host.SendDream(("dream " + std::to_string(i)).c_str(), 150 + i, 199);
    host.SendPosition(0, 0);
    host.Activate(true);
    ListWindowDriver list(host.GameWindow());
    list.SelectRow(0);
    list.ClickFly();
    ASSERT_EQ("Stop", list.FlyText());
    EXPECT_LT(0, TimerMessagesWithin(50)) << "the flight's timer runs";
    host.Beckon();
    ASSERT_EQ(2u, ModuleWindowsLeft(host.GameWindow()).size());
    ASSERT_LT(0u, allocations.Blocks());

    host.Shutdown();
    std::vector<HWND> left = ModuleWindowsLeft(host.GameWindow());
    EXPECT_TRUE(left.empty()) << "windows left: " << DescribeWindows(left);
    EXPECT_TRUE(gdi.live.empty()) << gdi.live.size() << " GDI objects left";
    EXPECT_EQ(0u, allocations.Blocks()) << "heap blocks left";
    EXPECT_EQ(0, TimerMessagesWithin(100)) << "timer messages after Shutdown";
    host.Stop();
    EXPECT_EQ(0, TimerMessagesWithin(100)) << "timer messages after the module was unloaded";
}

int main(int argc, char** argv)
{
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--confirmations=", 16) == 0)
            confirmations = std::stoi(argv[i] + 16);
    const int result = RUN_ALL_TESTS();
    WaitForStartingThreads();
    return result;
}
