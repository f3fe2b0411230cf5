// The test host's own promises, on which the other suites build: a hook may clear itself and
// still run to its end, the allocation counter tells a double free from an address that a
// module loaded anew took again before the counter was installed, and the hooks on one import
// are chained by their layer whatever the order they were put on in.
#include "tests/support/imports/AllocationCounter.h"
#include "tests/support/imports/ImportHooks.h"
#include "tests/support/windows/ListWindowDriver.h"
#include "tests/support/host/TestHost.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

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

namespace {

// Three hooks on the module's CreateDialogParamA, one of each layer, that note which of them a
// call met.
std::vector<std::string> dialogHooksMet;
decltype(&CreateDialogParamA) afterRefusal;
decltype(&CreateDialogParamA) afterRecorder;

HWND WINAPI LetTheDialogThrough(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC procedure, LPARAM data)
{
    dialogHooksMet.push_back("refusal");
    return afterRefusal(instance, name, owner, procedure, data);
}

HWND WINAPI RecordTheDialog(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC procedure, LPARAM data)
{
    dialogHooksMet.push_back("recorder");
    return afterRecorder(instance, name, owner, procedure, data);
}

HWND WINAPI MakeTheDialog(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC procedure, LPARAM data)
{
    dialogHooksMet.push_back("stand-in");
    return CreateDialogParamA(instance, name, owner, procedure, data);
}

std::vector<std::string> HooksMetOpeningTheList(TestHost& host)
{
    dialogHooksMet.clear();
    host.Activate(true);
    EXPECT_TRUE(ListWindowDriver(host.GameWindow()).Exists());
    host.Activate(false);
    return dialogHooksMet;
}

}

TEST(ImportHooks, ChainByLayerWhateverTheOrderTheyArePutOnInAndCloseUpWhenOneComesOff)
{
    TestHost host;
    host.Start();
    HMODULE module = host.Module();
    ASSERT_TRUE(HookImport(module, "user32.dll", "CreateDialogParamA", ImportLayer::RECORDER, RecordTheDialog,
                           &afterRecorder));
    ASSERT_TRUE(HookImport(module, "user32.dll", "CreateDialogParamA", ImportLayer::STAND_IN, MakeTheDialog));
    ASSERT_TRUE(HookImport(module, "user32.dll", "CreateDialogParamA", ImportLayer::REFUSAL, LetTheDialogThrough,
                           &afterRefusal));
    EXPECT_EQ((std::vector<std::string>{"refusal", "recorder", "stand-in"}), HooksMetOpeningTheList(host));

    UnhookImport(module, "user32.dll", "CreateDialogParamA", RecordTheDialog);
    EXPECT_EQ((std::vector<std::string>{"refusal", "stand-in"}), HooksMetOpeningTheList(host));

    EXPECT_FALSE(HookImport(module, "user32.dll", "CreateDialogParamW", ImportLayer::RECORDER, RecordTheDialog))
        << "the module imports only the ANSI form";
    host.Restart();
    ASSERT_TRUE(HookImport(host.Module(), "user32.dll", "CreateDialogParamA", ImportLayer::RECORDER, RecordTheDialog,
                           &afterRecorder));
    EXPECT_EQ(std::vector<std::string>{"recorder"}, HooksMetOpeningTheList(host))
        << "the hooks on the module unloaded before are gone with it";
    host.Stop();
}
