// The row order kept beside the list view. It is derived state, so it is held against the list
// view itself: after every change it must name the list view's rows one by one, and rows added
// one at a time stand as a refill puts them, equal names in the order of their tiles.
#include "windows/ListRows.h"
#include "windows/ListWindow.h"
#include "windows/Resource.h"
#include "host/HostInterface.h"
#include "landmarks/Landmarks.h"
#include "landmarks/DeltaObjectReports.h"
#include "module/MapReset.h"
#include <commctrl.h>
#include <gtest/gtest.h>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// The slots of the records of the list view's rows, from their item data, in row order.
std::vector<int> SlotsOfRows(HWND list)
{
    std::vector<int> slots;
    int rows = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row) {
        LVITEMA item = {};
        item.mask = LVIF_PARAM;
        item.iItem = row;
        SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
        const Landmark* head = reinterpret_cast<const Landmark*>(item.lParam);
        slots.push_back(head->x + GRID_SIDE * head->y);
    }
    return slots;
}

std::vector<int> KeptSlots()
{
    return std::vector<int>(rowOrder, rowOrder + (rowOrderLength > 0 ? rowOrderLength : 0));
}

// A list window as the module's tear-down and refills see it: a window with a list view of two
// columns, named by listWindow and listView, and the grids empty.
class KeptRowOrder : public testing::Test {
protected:
    HWND window = nullptr;
    HWND list = nullptr;

    void SetUp() override
    {
        EmptyLandmarkGrids();
        target = nullptr;
        listMode = DREAMS;
        Open();
    }

    void TearDown() override
    {
        Close();
        FreeLandmarkGrids();
        EmptyLandmarkGrids();
        hostExports.sendToClient = nullptr;
    }

    void Open()
    {
        window = CreateWindowA("STATIC", "Tandrel", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr, nullptr, nullptr);
        list = CreateWindowA(WC_LISTVIEWA, "", WS_CHILD | LVS_REPORT, 0, 0, 200, 200, window,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_LIST)), nullptr, nullptr);
        ASSERT_TRUE(window && list);
        LVCOLUMNA column = {};
        column.mask = LVCF_WIDTH | LVCF_SUBITEM;
        column.cx = 80;
        SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
        column.iSubItem = 1;
        SendMessageA(list, LVM_INSERTCOLUMNA, 1, reinterpret_cast<LPARAM>(&column));
        listWindow = window;
        listView = list;
        RefillList();
    }

    // The list window's own tear-down, as its WM_DESTROY runs it.
    void Close()
    {
        if (!window)
            return;
        ListDialogProc(window, WM_DESTROY, 0, 0);
        DestroyWindow(window);
        window = nullptr;
        list = nullptr;
    }

    void ShowMode(int mode)
    {
        listMode = mode;
        RefillList();
    }

    void ExpectOrderKept()
    {
        EXPECT_LE(0, rowOrderLength) << "the row order kept beside the list view was forgotten";
        EXPECT_EQ(SlotsOfRows(list), KeptSlots()) << "the kept row order differs from the list view's rows";
    }
};

// While the host hears of a lost target it reports a dream on the lost one's tile, as a host
// whose loop runs inside the call may.
void __stdcall ReportOnTheLostTile(const char*)
{
    hostExports.sendToClient = nullptr;
    AddDream("arrived meanwhile", 9, 9);
}

}

TEST_F(KeptRowOrder, FollowsTheListViewThroughEveryChange)
{
    const struct {
        const char* step;
        std::function<void()> act;
    } steps[] = {
        {"the list opened empty", [] {}},
        {"dreams added", [] {
             for (int i = 0; i < 30; ++i)
                 AddDream(i % 3 == 0 ? "Same" : ("dream " + std::to_string((i * 7) % 30)).c_str(),
                          static_cast<unsigned short>((i * 37) % 200), static_cast<unsigned short>(i));
         }},
        {"equal names on tiles before and after the others", [] {
             AddDream("same", 199, 199);
             AddDream("Same", 0, 0);
         }},
        {"the first row removed", [] { RemoveDream(0, 0); }},
        {"a row in the middle removed", [] { RemoveDream((5 * 37) % 200, 5); }},
        {"a dream replaced", [] { AddDream("aaa first now", (6 * 37) % 200, 6); }},
        {"a removal of an empty tile", [] { RemoveDream(150, 150); }},
        {"the target removed, and a dream reported on its tile while the host hears of it", [] {
             AddDream("to be lost", 9, 9);
             target = &dreamGrid[GridSlot(9, 9)]->head;
             hostExports.sendToClient = ReportOnTheLostTile;
             RemoveDream(9, 9);
             EXPECT_NE(nullptr, dreamGrid[GridSlot(9, 9)]) << "the host heard of no lost target";
         }},
        {"delta objects shown", [&] { ShowMode(DELTA_OBJECTS); }},
        {"delta objects added and removed", [] {
             for (int i = 0; i < 20; ++i)
                 AddDeltaObject(i % 4 == 0 ? 77 : 0xFFFFFF00u + i, static_cast<unsigned short>(i),
                                static_cast<unsigned short>(2 * i));
             RemoveDeltaObject(4, 8);
         }},
        {"dreams shown again", [&] { ShowMode(DREAMS); }},
        {"the list closed and opened again", [&] {
             Close();
             EXPECT_GT(0, rowOrderLength) << "the order outlived its window";
             Open();
         }},
        {"the map reset", [] { ResetMap(); }},
        {"a dream after the reset", [] { AddDream("After", 3, 3); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        step.act();
        ExpectOrderKept();
    }

    AddDream("Same", 10, 10);
    AddDream("Same", 5, 5);
    std::vector<int> added = SlotsOfRows(list);
    ShowMode(DELTA_OBJECTS);
    ShowMode(DREAMS);
    EXPECT_EQ(SlotsOfRows(list), added) << "rows added one by one stand where a refill puts them";

    Close();
    EXPECT_GT(0, rowOrderLength) << "the order outlived its window";
}

// Reports on a few tiles with a few names, so that rows replace and equal one another, mixed
// with removals, switches of the kind shown and map resets; after each the order is checked.
TEST_F(KeptRowOrder, FollowsTheListViewThroughRandomReports)
{
    const char* const names[] = {"Mill", "mill", "Tower", "_gate", "Zed", "\xC9tang"};
    const unsigned ids[] = {1, 77, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};
    std::mt19937 random(26);
    auto pick = [&](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };
    for (int step = 0; step < 2000; ++step) {
        unsigned short x = static_cast<unsigned short>(pick(6));
        unsigned short y = static_cast<unsigned short>(pick(6));
        int roll = pick(100);
        if (roll < 35)
            AddDream(names[pick(6)], x, y);
        else if (roll < 55)
            RemoveDream(x, y);
        else if (roll < 80)
            AddDeltaObject(ids[pick(5)], x, y);
        else if (roll < 95)
            RemoveDeltaObject(x, y);
        else if (roll < 99)
            ShowMode(listMode == DREAMS ? DELTA_OBJECTS : DREAMS);
        else
            ResetMap();
        SCOPED_TRACE("step " + std::to_string(step) + ", roll " + std::to_string(roll));
        ExpectOrderKept();
        if (HasFailure())
            break;
    }
}
