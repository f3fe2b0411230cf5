// What the module does when the system refuses it something the host's process usually has to
// spare: the list view of its list window, a column or a row of it, or room in the thread's message
// queue.
#include "tests/support/imports/ImportHooks.h"
#include "tests/support/host/KnownSettings.h"
#include "tests/support/windows/ListViewWatch.h"
#include "tests/support/windows/ListWindowDriver.h"
#include "tests/support/host/ModuleTest.h"
#include "tests/support/windows/ScreenScale.h"
#include <commctrl.h>
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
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

// Refuses inserts into a list view that the module asks for through its own import, as a list
// view out of memory answers them: the column of one index, and the row inserts whose places
// among those made since the refusal began are listed (counted from 0).
class ListViewInsertRefusal {
public:
    ListViewInsertRefusal(HMODULE module, int column, std::vector<int> rows)
        : module(module), column(column), rows(std::move(rows))
    {
        current = this;
        HookImport(module, "user32.dll", "SendMessageA", ImportLayer::REFUSAL, Refuse, &real);
    }
    ~ListViewInsertRefusal() { Lift(); }
    void Lift()
    {
        if (real)
            UnhookImport(module, "user32.dll", "SendMessageA", Refuse);
        real = nullptr;
    }
    bool Installed() const { return real != nullptr; }
    int refused = 0;

private:
    static LRESULT WINAPI Refuse(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        ListViewInsertRefusal& self = *current;
        bool refuse = false;
        if (message == LVM_INSERTCOLUMNA)
            refuse = static_cast<int>(wParam) == self.column;
        else if (message == LVM_INSERTITEMA)
            refuse = std::count(self.rows.begin(), self.rows.end(), self.rowInserts++) != 0;
        if (!refuse)
            return self.real(window, message, wParam, lParam);
        ++self.refused;
        return -1;
    }
    static ListViewInsertRefusal* current;
    HMODULE module;
    int column;
    std::vector<int> rows;
    int rowInserts = 0;
    decltype(&SendMessageA) real = nullptr;
};

ListViewInsertRefusal* ListViewInsertRefusal::current;

std::vector<std::string> ColumnTitles(HWND list)
{
    std::vector<std::string> titles;
    HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    LRESULT count = header ? SendMessageA(header, HDM_GETITEMCOUNT, 0, 0) : 0;
    for (int index = 0; index < count; ++index) {
        char title[32] = "";
        LVCOLUMNA column = {};
        column.mask = LVCF_TEXT;
        column.pszText = title;
        column.cchTextMax = sizeof title;
        SendMessageA(list, LVM_GETCOLUMNA, index, reinterpret_cast<LPARAM>(&column));
        titles.push_back(title);
    }
    return titles;
}

// The defaults with column widths of the user's own, so that a width the module read off the
// wrong column or off none shows in the file.
std::string FileWithColumnWidths(int name, int coords)
{
    std::string bytes = DEFAULTS;
    std::memcpy(&bytes[20], &name, 4);
    std::memcpy(&bytes[24], &coords, 4);
    return bytes;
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

// A column the list view refuses is never shown: the one behind it does not take its place, and
// the width the settings hold for it is saved again as it was once the window has closed.
TEST_F(RefusalTest, AColumnTheListViewRefusesKeepsItsStoredWidthAndNoOtherTakesItsPlace)
{
    const struct {
        int refused;
        std::vector<std::string> shown;
        std::vector<int> saved;
    } cases[] = {
        {0, {}, {111, 66}},
        {1, {"Name/ID"}, {140, 66}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("column " + std::to_string(c.refused) + " refused");
        host.Stop();
        WriteFileBytes(host.ConfigPath(), FileWithColumnWidths(111, 66));
        host.Start();
        ListViewInsertRefusal refusal(host.Module(), c.refused, {});
        ASSERT_TRUE(refusal.Installed());
        host.Activate(true);
        ListWindowDriver list(host.GameWindow());
        ASSERT_TRUE(list.Exists());
        EXPECT_EQ(1, refusal.refused);
        EXPECT_EQ(c.shown, ColumnTitles(list.List()));
        SendMessageA(list.List(), LVM_SETCOLUMNWIDTH, 0, 140);
        host.Activate(false);
        host.Shutdown();
        EXPECT_EQ(c.saved, SavedColumnWidths(ReadFileBytes(host.ConfigPath())));
    }
}

// A row the refill could not insert leaves the rows shown out of step with the order the list
// kept for them: each landmark reported afterwards still lands in its sorted place, the first,
// one between, and the last.
TEST_F(RefusalTest, ReportsIntoAListWithARowTheRefillWasRefusedLandInTheirSortedPlaces)
{
    host.SendDream("Alder", 1, 1);
    host.SendDream("Cedar", 2, 2);
    host.SendDream("Elm", 3, 3);
    host.SendDream("Gum", 4, 4);
    // The refill inserts the last row first: its third insert is Cedar's.
    ListViewInsertRefusal refusal(host.Module(), -1, {2});
    ASSERT_TRUE(refusal.Installed());
    host.Activate(true);
    refusal.Lift();
    ListWindowDriver list(host.GameWindow());
    ASSERT_TRUE(list.Exists());
    ASSERT_EQ(1, refusal.refused);
    ASSERT_EQ((std::vector<ListRow>{{"Alder", "1, 1"}, {"Elm", "3, 3"}, {"Gum", "4, 4"}}), list.Rows());

    host.SendDream("Fir", 5, 5);
    EXPECT_EQ((std::vector<ListRow>{{"Alder", "1, 1"}, {"Elm", "3, 3"}, {"Fir", "5, 5"}, {"Gum", "4, 4"}}),
              list.Rows());
    host.SendDream("Yew", 6, 6);
    host.SendDream("Ash", 7, 7);
    host.PumpMessages();
    EXPECT_EQ((std::vector<ListRow>{{"Alder", "1, 1"}, {"Ash", "7, 7"}, {"Elm", "3, 3"}, {"Fir", "5, 5"},
                                    {"Gum", "4, 4"}, {"Yew", "6, 6"}}),
              list.Rows());
}

// When the message that resumes the list's redraw cannot be posted, the list redraws at once
// instead of staying frozen until it is closed.
TEST_F(RefusalTest, AListWhoseResumeCannotBePostedIsNotLeftFrozen)
{
    host.Activate(true);
    ListWindowDriver list(host.GameWindow());
    ASSERT_TRUE(list.Exists());
    ASSERT_TRUE(HookImport(host.Module(), "user32.dll", "PostMessageA", ImportLayer::REFUSAL, RefusePost));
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
    ASSERT_TRUE(HookImport(host.Module(), "user32.dll", "SetTimer", ImportLayer::REFUSAL, RefuseTimer));
    list.ClickFly();
    EXPECT_EQ("Fly", list.FlyText());
    EXPECT_TRUE(host.clientTexts.empty()) << "a flight without a timer moved the camera";

    UnhookImport(host.Module(), "user32.dll", "SetTimer", RefuseTimer);
    list.ClickFly();
    EXPECT_EQ("Stop", list.FlyText());
    EXPECT_EQ(4u, host.clientTexts.size()) << "the first step of the flight";
}
