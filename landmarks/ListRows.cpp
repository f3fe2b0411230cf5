/*
 * Turns landmark records into list view rows and finds those rows again when a record leaves its
 * grid. Each row carries its record's address as item data: the search for a new row's place
 * compares records through it, and a removal finds its row by it. The two Sync functions do
 * nothing unless the open list shows the record's kind.
 */
#include "landmarks/ListRows.h"
#include "module/FormatText.h"
#include "windows/ListRedraw.h"
#include "windows/ListWindow.h"
#include <commctrl.h>

// The kind must be the record's own, since it picks the cast; an id of 4294967295 comes out as -1.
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

void InsertLandmarkRow(HWND list, const Landmark* record, LandmarkKind kind, int row)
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
        return;

    // An insert sets only the item itself, so the coordinates need a second message, sent to the
    // index the control answered with.
    LVITEMA coords = {};
    coords.mask = LVIF_TEXT;
    coords.iItem = static_cast<int>(inserted);
    coords.iSubItem = 1;
    coords.pszText = coordsText;
    SendMessageA(list, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&coords));
}

namespace {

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

// The rows are always in the order of CompareListItems, so the new row goes after the last
// row that does not order after it: the same order a full re-sort would give.
int SortedRowFor(HWND list, const Landmark* record)
{
    // With rows A, B, B, D and a new B, low goes to 3, then high to 3: the row lands behind its
    // equals. An empty list gives 0.
    int low = 0;
    int high = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    while (low < high) {
        int middle = low + (high - low) / 2;
        if (CompareListItems(RowRecord(list, middle), reinterpret_cast<LPARAM>(record), 0) <= 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

}

void SyncRowAdded(const Landmark* record, LandmarkKind kind)
{
    if (!ListShows(kind))
        return;
    HWND list = listView;
    HoldListRedrawUntilIdle(listWindow, list);
    InsertLandmarkRow(list, record, kind, SortedRowFor(list, record));
}

void SyncRowRemoved(const Landmark* record, LandmarkKind kind)
{
    if (!ListShows(kind))
        return;
    HWND list = listView;
    HoldListRedrawUntilIdle(listWindow, list);
    // DetachRecord calls this before the record goes back to its pool, so no newer record can
    // share the address yet. A row that was never inserted is simply not found.
    LVFINDINFOA find = {};
    find.flags = LVFI_PARAM;
    find.lParam = reinterpret_cast<LPARAM>(record);
    LRESULT row = SendMessageA(list, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find));
    if (row >= 0)
        SendMessageA(list, LVM_DELETEITEM, static_cast<WPARAM>(row), 0);
}
