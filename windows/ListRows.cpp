// The list view's rows of the landmarks, and the order kept beside them.
#include "windows/ListRows.h"
#include "windows/ListOrder.h"
#include "windows/ListRedraw.h"
#include "windows/ListWindow.h"
#include "module/FormatText.h"
#include <commctrl.h>
#include <algorithm>
#include <cstring>
#include <new>

unsigned short* rowOrder;
int rowOrderLength = -1;

void FormatItemText(const Landmark* record, LandmarkKind kind, char* text, int size)
{
    if (kind == DREAMS)
        FormatText(text, size, "%s", reinterpret_cast<const DreamRecord*>(record)->name);
    else
        FormatText(text, size, "%d", static_cast<int>(reinterpret_cast<const DeltaObject*>(record)->id));
}

void FormatCoordsText(const Landmark* record, char* text, int size)
{
    FormatText(text, size, "%d, %d", record->x, record->y);
}

int InsertLandmarkRow(HWND list, const Landmark* record, LandmarkKind kind, int row)
{
    char itemText[DREAM_NAME_SIZE];
    char coordsText[16];
    FormatItemText(record, kind, itemText, sizeof itemText);
    FormatCoordsText(record, coordsText, sizeof coordsText);

    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = row;
    item.iSubItem = 0;
    item.pszText = itemText;
    item.lParam = reinterpret_cast<LPARAM>(record);

    LRESULT inserted = SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    if (inserted < 0)
        return -1;

    LVITEMA coords = {};
    coords.mask = LVIF_TEXT;
    coords.iItem = static_cast<int>(inserted);
    coords.iSubItem = 1;
    coords.pszText = coordsText;
    SendMessageA(list, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&coords));
    return static_cast<int>(inserted);
}

namespace {

int SlotOf(const Landmark* record)
{
    return GridSlot(static_cast<unsigned short>(record->x), static_cast<unsigned short>(record->y));
}

}

int CompareListItems(const Landmark* first, const Landmark* second, LandmarkKind kind)
{
    if (kind == DREAMS)
        return CompareDreamNames(reinterpret_cast<const DreamRecord*>(first)->name,
                                 reinterpret_cast<const DreamRecord*>(second)->name);
    return CompareObjectIds(reinterpret_cast<const DeltaObject*>(first)->id,
                            reinterpret_cast<const DeltaObject*>(second)->id);
}

int CompareRows(const Landmark* first, const Landmark* second, LandmarkKind kind)
{
    int order = CompareListItems(first, second, kind);
    if (order != 0)
        return order;
    int firstSlot = SlotOf(first);
    int secondSlot = SlotOf(second);
    return firstSlot == secondSlot ? 0 : (firstSlot < secondSlot ? -1 : 1);
}

int OrderRows(LandmarkKind kind)
{
    if (!rowOrder)
        rowOrder = new (std::nothrow) unsigned short[GRID_SLOTS];
    if (!rowOrder)
        return -1;
    int count = OccupiedSlots(kind, rowOrder);
    std::sort(rowOrder, rowOrder + count, [kind](unsigned short first, unsigned short second) {
        return CompareRows(LandmarkAt(kind, first), LandmarkAt(kind, second), kind) < 0;
    });
    rowOrderLength = count;
    return count;
}

void ForgetRowOrder()
{
    rowOrderLength = -1;
    delete[] rowOrder;
    rowOrder = nullptr;
}

namespace {

const int ORDER_UNKNOWN = -1;

// The handle is tested before IsWindow: with the list closed, a report costs no window lookup.
bool ListShows(LandmarkKind kind)
{
    return listWindow && listMode == kind && IsWindow(listWindow);
}

LPARAM RowRecord(HWND list, int row)
{
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    return item.lParam;
}

// Without the kept order: the rows are always in the order of CompareRows, and the list view is
// asked for one row at each step.
int SortedRowFor(HWND list, const Landmark* record, LandmarkKind kind)
{
    int low = 0;
    int high = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    while (low < high) {
        int middle = low + (high - low) / 2;
        if (CompareRows(reinterpret_cast<const Landmark*>(RowRecord(list, middle)), record, kind) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// The first kept row that does not order before the record, the record's own slot standing for
// the record itself (a record on its way out has already left its grid slot). ORDER_UNKNOWN,
// with the order forgotten, when a kept slot holds no record: the order is out of step.
int KeptRowFor(const Landmark* record, LandmarkKind kind)
{
    int ownSlot = SlotOf(record);
    int low = 0;
    int high = rowOrderLength;
    while (low < high) {
        int middle = low + (high - low) / 2;
        int slot = rowOrder[middle];
        const Landmark* shown = slot == ownSlot ? record : LandmarkAt(kind, slot);
        if (!shown) {
            ForgetRowOrder();
            return ORDER_UNKNOWN;
        }
        if (CompareRows(shown, record, kind) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

bool KeptRowIs(int row, const Landmark* record)
{
    return row < rowOrderLength && rowOrder[row] == SlotOf(record);
}

void KeepInsertedRow(int row, const Landmark* record)
{
    std::memmove(rowOrder + row + 1, rowOrder + row, sizeof rowOrder[0] * (rowOrderLength - row));
    rowOrder[row] = static_cast<unsigned short>(SlotOf(record));
    ++rowOrderLength;
}

void KeepDeletedRow(int row)
{
    --rowOrderLength;
    std::memmove(rowOrder + row, rowOrder + row + 1, sizeof rowOrder[0] * (rowOrderLength - row));
}

// The row whose item data is the record, found by the list view itself, or -1.
int FindRowOf(HWND list, const Landmark* record)
{
    LVFINDINFOA find = {};
    find.flags = LVFI_PARAM;
    find.lParam = reinterpret_cast<LPARAM>(record);
    return static_cast<int>(SendMessageA(list, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
}

}

// A new record's slot is in no kept row: were it there, the order would be out of step.
void SyncRowAdded(const Landmark* record, LandmarkKind kind)
{
    if (!ListShows(kind))
        return;
    HWND list = listView;
    HoldListRedrawUntilIdle(listWindow, list);
    int row = rowOrderLength >= 0 ? KeptRowFor(record, kind) : ORDER_UNKNOWN;
    if (row != ORDER_UNKNOWN && KeptRowIs(row, record)) {
        ForgetRowOrder();
        row = ORDER_UNKNOWN;
    }
    if (row == ORDER_UNKNOWN)
        row = SortedRowFor(list, record, kind);
    int inserted = InsertLandmarkRow(list, record, kind, row);
    if (rowOrderLength < 0 || inserted < 0)
        return;
    if (inserted == row)
        KeepInsertedRow(row, record);
    else
        ForgetRowOrder();
}

// The kept order names the row; the list view confirms it holds the record before it goes. A
// record the kept order has no row for, and any disagreement, is left to the list view's search.
void SyncRowRemoved(const Landmark* record, LandmarkKind kind)
{
    if (!ListShows(kind))
        return;
    HWND list = listView;
    HoldListRedrawUntilIdle(listWindow, list);
    int row = rowOrderLength >= 0 ? KeptRowFor(record, kind) : ORDER_UNKNOWN;
    bool keptRow = row != ORDER_UNKNOWN && KeptRowIs(row, record);
    bool kept = keptRow && RowRecord(list, row) == reinterpret_cast<LPARAM>(record);
    if (!kept) {
        row = FindRowOf(list, record);
        if (row >= 0 || keptRow)
            ForgetRowOrder();
    }
    if (row < 0)
        return;
    if (!SendMessageA(list, LVM_DELETEITEM, static_cast<WPARAM>(row), 0))
        ForgetRowOrder();
    else if (kept)
        KeepDeletedRow(row);
}

void FillRows(ListRebuild& rebuild, LandmarkKind kind)
{
    HWND list = rebuild.list;
    int count = OrderRows(kind);
    if (count != 0)
        HoldRebuildRedraw(rebuild);
    if (count < 0) {
        for (int slot = 0; slot < GRID_SLOTS; ++slot)
            if (const Landmark* record = LandmarkAt(kind, slot))
                InsertLandmarkRow(list, record, kind, SortedRowFor(list, record, kind));
        return;
    }
    // Last row first, each at the top: the list view empties such a list, at the next refill or
    // the map reset, in well under half the time it takes for rows appended in their order.
    bool refused = false;
    for (int row = count - 1; row >= 0; --row)
        refused |= InsertLandmarkRow(list, LandmarkAt(kind, rowOrder[row]), kind, 0) < 0;
    if (refused)
        ForgetRowOrder();
}
