// What the module does when the system refuses it something the host's process usually has to
// spare: the list view of its list window, or room in the thread's message queue.
#include "tests/support/ImportPatch.h"
#include "tests/support/ListViewWatch.h"
#include "tests/support/ListWindowDriver.h"
#include "tests/support/ModuleTest.h"
#include "tests/support/ScreenScale.h"
#include <commctrl.h>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Refuses the creation of every list view on this thread, as a process would whose common
// controls were never registered or which is out of window handles.
class ListViewRefusal {
public:
    ListViewRefusal() { hook = SetWindowsHookExA(WH_CBT, Refuse, nullptr, GetCurrentThreadId()); }
    ~ListViewRefusal() { Lift(); }
    void Lift()
    {
        if (hook)
            UnhookWindowsHookEx(hook);
        hook = nullptr;
    }

private:
    static LRESULT CALLBACK Refuse(int code, WPARAM wParam, LPARAM lParam)
    {
        char name[64] = {};
        if (code == HCBT_CREATEWND && GetClassNameA(reinterpret_cast<HWND>(wParam), name, sizeof name) &&
            std::strcmp(name, WC_LISTVIEWA) == 0)
            return 1;
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK hook = nullptr;
};

// The column widths as "config.cfg" holds them.
std::vector<int> SavedColumnWidths(const std::string& bytes)
{
    std::vector<int> widths;
    for (size_t offset = 20; offset < 28 && offset + 4 <= bytes.size(); offset += 4) {
        int width;
        std::memcpy(&width, bytes.data() + offset, 4);
        widths.push_back(width);
    }
    return widths;
}

BOOL WINAPI RefusePost(HWND, UINT, WPARAM, LPARAM)
{
    SetLastError(ERROR_NOT_ENOUGH_QUOTA);
    return FALSE;
}

UINT_PTR WINAPI RefuseTimer(HWND, UINT_PTR, UINT, TIMERPROC)
{
    SetLastError(ERROR_NO_SYSTEM_RESOURCES);
    return 0;
}

}

typedef ModuleTest RefusalTest;

// A list window that could not be built never was the list window: the settings keep their
// column widths, the host hears nothing, and switching on again opens the window.
TEST_F(RefusalTest, AListWindowThatCannotBeBuiltChangesNothingAndCanBeOpenedLater)
{
    ListViewRefusal refusal;
    host.Activate(true);
    EXPECT_FALSE(ListWindowDriver(host.GameWindow()).Exists());
    EXPECT_TRUE(host.activeCalls.empty()) << "the host was told the module switched off";
    refusal.Lift();

    host.Activate(false);
    host.Activate(true);
    ListWindowDriver list(host.GameWindow());
    ASSERT_TRUE(list.Exists());
    EXPECT_EQ(AcrossTheScreen(105), list.ColumnWidth(0));
    EXPECT_EQ(AcrossTheScreen(75), list.ColumnWidth(1));
    host.Shutdown();
    EXPECT_EQ((std::vector<int>{AcrossTheScreen(105), AcrossTheScreen(75)}),
              SavedColumnWidths(ReadFileBytes(host.ConfigPath())));
}

// When the message that resumes the list's redraw cannot be posted, the list redraws at once
// instead of staying frozen until it is closed.
TEST_F(RefusalTest, AListWhoseResumeCannotBePostedIsNotLeftFrozen)
{
    host.Activate(true);
    ListWindowDriver list(host.GameWindow());
    ASSERT_TRUE(list.Exists());
    ASSERT_TRUE(PatchImport(host.Module(), "user32.dll", "PostMessageA", reinterpret_cast<void*>(RefusePost)));
    ListViewWatch watch(list.List());
    for (int i = 0; i < 5; ++i)
        host.SendDream(("Dream " + std::to_string(i)).c_str(), i, 0);
    host.PumpMessages();
    ASSERT_LE(2u, watch.seen.size());
    EXPECT_EQ("redraw off", watch.seen.front()) << "the burst held no redraw";
    auto lastOff = std::find(watch.seen.rbegin(), watch.seen.rend(), "redraw off");
    auto lastOn = std::find(watch.seen.rbegin(), watch.seen.rend(), "redraw on");
    EXPECT_TRUE(lastOn < lastOff) << "the list view's redraw was left off";
    EXPECT_EQ("painted", watch.seen.back());
    EXPECT_EQ(5, list.RowCount());
}

// A flight whose timer the system refuses does not start: the button still reads "Fly", the
// camera stays, and a later click tries again.
TEST_F(RefusalTest, AFlightWhoseTimerIsRefusedDoesNotStart)
{
    host.Activate(true);
    host.SendDream("Tower", 10, 20);
    host.PumpMessages();
    ListWindowDriver list(host.GameWindow());
    list.SelectRow("Tower");
    void* realSetTimer = PatchImport(host.Module(), "user32.dll", "SetTimer", reinterpret_cast<void*>(RefuseTimer));
    ASSERT_TRUE(realSetTimer);
    list.ClickFly();
    EXPECT_EQ("Fly", list.FlyText());
    EXPECT_TRUE(host.clientTexts.empty()) << "a flight without a timer moved the camera";

    PatchImport(host.Module(), "user32.dll", "SetTimer", realSetTimer);
    list.ClickFly();
    EXPECT_EQ("Stop", list.FlyText());
    EXPECT_EQ(4u, host.clientTexts.size()) << "the first step of the flight";
}
