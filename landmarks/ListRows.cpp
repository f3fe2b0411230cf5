#include "landmarks/ListRows.h"
#include "windows/ListWindow.h"
#include "windows/Resource.h"
#include <commctrl.h>
#include <cstdio>

void FormatItemText(const Landmark* record, LandmarkKind kind, char* text, int size)
{
    if (kind == DREAMS)
        snprintf(text, size, "%s", reinterpret_cast<const DreamRecord*>(record)->name);
    else
        snprintf(text, size, "%d", static_cast<int>(reinterpret_cast<const DeltaObject*>(record)->id));
}

void FormatCoordsText(const Landmark* record, char* text, int size)
{
    snprintf(text, size, "%d, %d", record->x, record->y);
}

void InsertLandmarkRow(HWND list, const Landmark* record, LandmarkKind kind)
{
    char itemText[DREAM_NAME_SIZE];
    char coordsText[16];
    FormatItemText(record, kind, itemText, sizeof itemText);
    FormatCoordsText(record, coordsText, sizeof coordsText);

    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = 0;
    item.iSubItem = 0;
    item.pszText = itemText;
    item.lParam = reinterpret_cast<LPARAM>(record);
    SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));

    LVITEMA coords = {};
    coords.mask = LVIF_TEXT;
    coords.iItem = 0;
    coords.iSubItem = 1;
    coords.pszText = coordsText;
    SendMessageA(list, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&coords));
}

namespace {

bool ListShows(LandmarkKind kind)
{
    return IsWindow(listWindow) && listMode == kind;
}

}

void SyncRowAdded(const Landmark* record, LandmarkKind kind)
{
    if (!ListShows(kind))
        return;
    HWND list = GetDlgItem(listWindow, IDC_LIST);
    InsertLandmarkRow(list, record, kind);
    SendMessageA(list, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(CompareListItems));
}

void SyncRowRemoved(const Landmark* record, LandmarkKind kind)
{
    if (!ListShows(kind))
        return;
    HWND list = GetDlgItem(listWindow, IDC_LIST);
    LVFINDINFOA find = {};
    find.flags = LVFI_PARAM;
    find.lParam = reinterpret_cast<LPARAM>(record);
    LRESULT row = SendMessageA(list, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find));
    if (row >= 0)
        SendMessageA(list, LVM_DELETEITEM, static_cast<WPARAM>(row), 0);
}
