// A host that reloads its modules loads and unloads the DLL again and again in one process:
// each unload must give back everything its load took, the language runtime's share too. The
// heaps are walked from outside, after a few rounds that bring them to their working size.
#include "tests/support/HeapUse.h"
#include "tests/support/TestHost.h"
#include <gtest/gtest.h>
#include <chrono>

namespace {

const int RELOADS = 1000;
const int WARM_UP_ROUNDS = 5;
const long TOLERANCE_BYTES = 256;

long Growth(SIZE_T before, SIZE_T after)
{
    return static_cast<long>(after) - static_cast<long>(before);
}

// The lowest thread-local slot nobody holds; a process has little more than a thousand.
DWORD FirstFreeThreadSlot()
{
    DWORD slot = TlsAlloc();
    TlsFree(slot);
    return slot;
}

}

TEST(Reload, AThousandLoadsAndUnloadsLeaveTheHeapsAndThreadSlotsAsTheyWere)
{
    TestHost host;
    for (int round = 0; round < WARM_UP_ROUNDS; ++round)
        host.Restart();
    host.Stop();
    SIZE_T baseline = HeapBytesInUse();
    DWORD freeSlot = FirstFreeThreadSlot();

    auto started = std::chrono::steady_clock::now();
    host.Start();
    host.Stop();
    long afterOne = Growth(baseline, HeapBytesInUse());
    for (int round = 1; round < RELOADS; ++round) {
        host.Start();
        host.Stop();
    }
    long afterAll = Growth(baseline, HeapBytesInUse());
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    printf("%d loads and unloads in %.1f s: process heaps %lu bytes at the baseline, %+ld after one reload, "
           "%+ld after all (%+.1f per reload)\n",
           RELOADS, seconds, static_cast<unsigned long>(baseline), afterOne, afterAll,
           static_cast<double>(afterAll) / RELOADS);
    EXPECT_LE(afterAll, TOLERANCE_BYTES) << "bytes the process's heaps grew by over " << RELOADS << " reloads";
    EXPECT_EQ(freeSlot, FirstFreeThreadSlot()) << "thread-local slots taken and not given back";
}
