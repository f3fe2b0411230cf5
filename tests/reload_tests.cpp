// A host that reloads its modules loads and unloads the DLL again and again in one process:
// each unload must give back everything its load took, the language runtime's share too. The
// heaps are walked and the handles probed from outside, after a few rounds that bring them to
// their working size.
#include "tests/support/host/HandleUse.h"
#include "tests/support/host/HeapUse.h"
#include "tests/support/host/TestHost.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

const int RELOADS = 1000;
const int WARM_UP_ROUNDS = 5;
// The test host's, the system loader's and the system's named objects' own share of the first
// reload (152 bytes without the module's settings lock, 264 with it, under Wine 8); the later
// reloads may add nothing.
const long TOLERANCE_BYTES = 384;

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

// The first few, which is enough to find them.
std::string DescribeHandles(const std::vector<HANDLE>& handles)
{
    const size_t SHOWN = 8;
    std::string described;
    char value[16];
    for (size_t i = 0; i < handles.size() && i < SHOWN; ++i) {
        snprintf(value, sizeof value, "%s%p", i ? " " : "", handles[i]);
        described += value;
    }
    return handles.size() > SHOWN ? described + " ..." : described;
}

std::vector<HANDLE> HandlesAdded(const std::vector<HANDLE>& before, const std::vector<HANDLE>& after)
{
    std::vector<HANDLE> added;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
    return added;
}

}

TEST(Reload, AThousandLoadsAndUnloadsLeaveTheHeapsHandlesAndThreadSlotsAsTheyWere)
{
    TestHost host;
    for (int round = 0; round < WARM_UP_ROUNDS; ++round)
        host.Restart();
    host.Stop();
    SIZE_T baseline = HeapBytesInUse();
    DWORD freeSlot = FirstFreeThreadSlot();
    std::vector<HANDLE> handles = OpenHandles();

    auto started = std::chrono::steady_clock::now();
    host.Start();
    host.Stop();
    long afterOne = Growth(baseline, HeapBytesInUse());
    size_t handlesAfterOne = HandlesAdded(handles, OpenHandles()).size();
    for (int round = 1; round < RELOADS; ++round) {
        host.Start();
        host.Stop();
    }
    long afterAll = Growth(baseline, HeapBytesInUse());
    std::vector<HANDLE> handlesLeft = HandlesAdded(handles, OpenHandles());
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    printf("%d loads and unloads in %.1f s: process heaps %lu bytes at the baseline, %+ld after one reload, "
           "%+ld after all (%+.1f per reload)\n",
           RELOADS, seconds, static_cast<unsigned long>(baseline), afterOne, afterAll,
           static_cast<double>(afterAll) / RELOADS);
    printf("handles: %zu at the baseline, %zu more after one reload, %zu more after all\n", handles.size(),
           handlesAfterOne, handlesLeft.size());
    EXPECT_LE(afterAll, TOLERANCE_BYTES) << "bytes the process's heaps grew by over " << RELOADS << " reloads";
    EXPECT_EQ(afterOne, afterAll) << "bytes the heaps grew by from the first reload to the last";
    EXPECT_EQ(freeSlot, FirstFreeThreadSlot()) << "thread-local slots taken and not given back";
    EXPECT_TRUE(handlesLeft.empty()) << handlesLeft.size() << " handles left open: " << DescribeHandles(handlesLeft);
}
