// The test host's own promises, on which the other suites build: a hook may clear itself and
// still run to its end, and the allocation counter tells a double free from an address that a
// module loaded anew took again before the counter was installed.
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestHost.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <memory>

namespace {

// Outside the hook, so that reading them after the hook cleared itself touches nothing of it.
bool hookClosureDestroyed;
bool hookClosureAliveAfterClearing;

}

TEST(TestHostHooks, AHookThatClearsItselfRunsToItsEndWithWhatItCaptured)
{
    TestHost host;
    {
        std::shared_ptr<void> sentinel(nullptr, [](void*) { hookClosureDestroyed = true; });
        host.duringClientText = [&host, sentinel](const std::string&) {
            host.duringClientText = nullptr;
            hookClosureAliveAfterClearing = !hookClosureDestroyed;
        };
    }
    host.RunHook(host.duringClientText, std::string("\n~\n"));
    EXPECT_TRUE(hookClosureAliveAfterClearing) << "the hook's own closure was gone while it ran";
    EXPECT_TRUE(hookClosureDestroyed) << "the hook outlived its clearing";
    EXPECT_FALSE(host.duringClientText);
}

TEST(AllocationCounterAcrossLoads, AnAddressFreedInAnEarlierLoadIsNoDoubleFreeInTheNext)
{
    TestHost host;
    AllocationCounter allocations;
    host.Start();
    allocations.Install(host.Module());
    void* block = std::malloc(64);
    ASSERT_TRUE(block);
    allocations.Allocated(block, 64 - AllocationCounter::GUARD_SIZE);
    EXPECT_TRUE(allocations.Freed(block));
    // The module is loaded anew, and its runtime takes the same address before the counter is
    // installed on it; when that runtime gives the block back, it is its first free.
    host.Restart();
    allocations.Install(host.Module());
    EXPECT_TRUE(allocations.Freed(block));
    EXPECT_EQ(0u, allocations.DoubleFrees());
    std::free(block);
    host.Stop();
}
