// One storm from start to end in a fresh host, with the figures it prints.
#include "tests/storm/RunStorm.h"
#include "tests/storm/Storm.h"

namespace storm {

namespace {

// A player's settings from an earlier run, with colours that use all four bytes.
SettingsFields EarlierSettings(unsigned seed)
{
    // A seed must give the same settings each time, or a replay would start from another file. The
    // first draw picks the delay and the next ten the colours, so reordering the draws changes
    // what a seed stands for.
    std::mt19937 random(seed);
    SettingsFields fields = DEFAULT_FIELDS;
    const DWORD delays[] = {0, 1, 20, 100, 250, 0xFFFFFFFF};
    fields[FLY_DELAY_FIELD] = delays[random() % 6];
    // These are fields 7 to 16; the rectangle and the column widths keep their defaults.
    for (int colour = FIRST_COLOUR_FIELD; colour < FIELD_COUNT; ++colour)
        fields[colour] = static_cast<DWORD>(random());
    return fields;
}

}

// Plays the storm in a fresh host, then settles the module and shuts it down: it must hold no
// more heap blocks than after OnLoad and exactly its six GDI objects, and after Shutdown none
// of its objects, windows or timers.
void RunStorm(const StormHost& kind, unsigned seed, int steps)
{
    // The recorders are declared before the host and so destroyed after it: the callback set below
    // refers to them and is kept in the host's setup.
    GdiRecorder gdi;
    AllocationCounter allocations;
    TimerRecorder timers;
    TestHost host;
    kind.prepare(host.setup);
    host.setup.moduleLoaded = [&](HMODULE module) {
        gdi.Install(module);
        allocations.Install(module);
        timers.Install(module);
    };
    SettingsFields earlier = EarlierSettings(seed);
    // The file is written before Start, so that it is there when the module loads; the same fields
    // go to the storm's constructor below.
    WriteFileBytes(host.ConfigPath(), FileBytes(earlier));
    host.Start();
    // A wrong count ends the function here, so the index below is reached only with one box
    // present.
    ASSERT_EQ(kind.warnsAtStart ? 1u : 0u, host.messageBoxes.size()) << "boxes at start-up";
    if (kind.warnsAtStart) {
        EXPECT_EQ(OLD_HOST, host.messageBoxes[0].text);
    }
    host.messageBoxes.clear();
    // The baseline is taken once start-up is over. Settle has to bring the module back to exactly
    // these figures, so fewer blocks fail the check as well as more.
    size_t blocksAtStart = allocations.Blocks();
    size_t bytesAtStart = allocations.Bytes();

    Storm storm(seed, host, kind, gdi, allocations, timers, earlier);
    if (kind.reentrant)
        storm.AnswerCallOuts();
    if (kind.fullMap)
        storm.OpenOnFullMap();
    storm.Run(steps);
    // A storm that failed is not settled, and one that failed while settling is not shut down by
    // the model, so leak reports that merely follow from the first failure do not pile up behind
    // it.
    if (!testing::Test::HasFailure()) {
        storm.Settle();
        EXPECT_EQ(blocksAtStart, allocations.Blocks()) << "heap blocks held after the storm settled";
        EXPECT_EQ(bytesAtStart, allocations.Bytes()) << "heap bytes held after the storm settled";
    }
    // Read outside the checks and before the shutdown, because the summary prints both figures
    // even after a failure.
    size_t blocksSettled = allocations.Blocks();
    size_t gdiSettled = gdi.live.size();
    if (!testing::Test::HasFailure()) {
        // The limit is now zero rather than the start-up baseline, since what was allocated while
        // loading has to go too.
        storm.ShutDown();
        EXPECT_TRUE(gdi.live.empty()) << gdi.live.size() << " GDI objects left after Shutdown";
        EXPECT_EQ(0u, allocations.Blocks()) << "heap blocks left after Shutdown";
        EXPECT_EQ(0u, allocations.Overruns()) << "heap blocks written past their end";
        std::vector<HWND> left = ModuleWindowsLeft(host.GameWindow());
        EXPECT_TRUE(left.empty()) << "windows left after Shutdown: " << DescribeWindows(left);
        EXPECT_TRUE(timers.Running().empty()) << "timers left after Shutdown";
    }
    // A failure while settling or shutting down replays with the same number of steps.
    if (testing::Test::HasFailure())
        ADD_FAILURE() << "storm failed at step " << storm.step << " (" << storm.lastAction
                      << "); replay with: storm_tests.exe --seed=" << seed
                      << " --steps=" << std::min(storm.step + 1, steps) << " --host=" << kind.name;
    // Done for every kind of host, also one for which AnswerCallOuts was not called, and before
    // the host stops.
    storm.StopAnswering();
    host.Stop();
    const StormCounts& counts = storm.counts;
    // A failed storm prints its figures too. The last one reads gdi.live here, after Shutdown and
    // Stop, which is why the settled number was saved earlier. Arguments must follow the
    // conversions in order and type, with %zu for sizes.
    printf("storm %s seed %u: %d steps; %d compasses drawn, most rows %zu, %d targets lost, %d flight steps, "
           "%d returns to the player, %d saves of which %d failed, %d disk faults; module heap blocks: %zu (%zu bytes) "
           "after OnLoad, %zu at most, %zu allocated in all, %zu after settling; GDI objects: %zu settled, %zu after "
           "Shutdown\n",
           kind.name, seed, storm.step, counts.compassesDrawn, counts.mostRows, counts.targetsLost, counts.flightSteps,
           counts.returnsToPlayer, counts.saves, counts.failedSaves, counts.faultsInjected, blocksAtStart,
           bytesAtStart, allocations.PeakBlocks(), allocations.Allocations(), blocksSettled, gdiSettled,
           gdi.live.size());
    if (kind.reentrant) {
        printf("    %d nested actions; the game window's focus messages carried some %d times, its paints %d times, "
               "%d times while a dialog was made; %d returns queued behind a move on its way, %d waiting camera "
               "commands replaced by a newer one, %d switch-offs withdrawn; %d list windows and %d options dialogs "
               "made, %d second dialogs closed themselves; %d destructions waited for the system, %d dialogs "
               "Shutdown left inert\n",
               counts.nestedActions, counts.nestedInFocus, counts.nestedInPaint, counts.nestedInDialogMaking,
               counts.returnsBehindACommand, storm.Owed().commandsReplaced, storm.Owed().switchOffsWithdrawn,
               counts.listWindowsMade, counts.optionsDialogsMade, counts.secondDialogsRefused,
               counts.destructionsWaited, counts.inertDialogsLeft);
        printf("    %d Shutdowns (%d from inside a call out, a box or a message), %d fresh starts, %d steps while shut "
               "down, %zu host calls after a Shutdown returned; double frees %zu, stray frees %zu\n",
               counts.shutdowns, counts.nestedShutdowns, counts.restarts, counts.actionsWhileShutDown,
               counts.callsAfterShutdown, allocations.DoubleFrees(), allocations.StrayFrees());
        for (const auto& inside : counts.shutdownsInside)
            printf("    %d Shutdowns inside %s\n", inside.second, inside.first.c_str());
    }
    if (kind.socket) {
        printf("    %d slow sends took notices; %d loops entered whose notice did not run, %d mouse captures taken back "
               "after a loop; %d unloads, %d reloads, %d steps unloaded\n",
               counts.slowSends, counts.loopsWithoutNotice, counts.capturesTakenBack, counts.unloads, counts.reloads,
               counts.stepsUnloaded);
        for (const auto& loop : counts.loopsEntered)
            printf("    %d notices taken inside %s\n", loop.second, loop.first.c_str());
        for (const auto& inside : counts.unloadsInside)
            printf("    %d unloads %s\n", inside.second, inside.first.c_str());
    }
    // A least row count equal to SIZE_MAX is printed as 0 instead of as a huge number.
    if (kind.fullMap)
        printf("    the open list held %zu to %zu rows; read whole %d times\n",
               counts.leastFullListRows == SIZE_MAX ? 0 : counts.leastFullListRows, counts.mostRows,
               counts.wholeListReads);
    // MayInjectFault raises the count of a kind along with faultsInjected, so these lines split up
    // the disk fault total printed above. Kinds with a count of zero are left out.
    for (int fault = 0; fault < DISK_FAULT_KINDS; ++fault)
        if (counts.faultsOfKind[fault] > 0)
            printf("    %d saves met %s\n", counts.faultsOfKind[fault], DiskFaultName(static_cast<DiskFault>(fault)));
}

}  // namespace storm
