/*
 * Finds the module's two dialogs among the current thread's windows and drives their controls with
 * sent messages. Sending is synchronous, so the dialog has handled a click or a choice by the time
 * the function returns. A handle is good only while its dialog stays open, so callers look it up
 * again for each action.
 */
#include "standin/host/ModuleWindows.h"
#include "standin/host/GameWindow.h"
#include "windows/Resource.h"
#include "navigation/CameraFly.h"
#include <commctrl.h>

namespace {

struct Search {
    bool wantList;
    HWND found;
};

bool IsDialogWindow(HWND window)
{
    // A class name too long for the buffer is cut to 15 characters and still cannot equal the six
    // of "#32770", the system's dialog class.
    char className[16] = "";
    GetClassNameA(window, className, sizeof className);
    return std::string(className) == "#32770";
}

// TRUE goes on to the next window and FALSE ends the search, so the first match wins. A dialog
// with an IDC_LIST control is the list window; any other dialog owned by the game window passes
// for the options dialog.
BOOL CALLBACK FindOwnedDialog(HWND candidate, LPARAM context)
{
    Search* search = reinterpret_cast<Search*>(context);
    if (GetWindow(candidate, GW_OWNER) != gameWindow || !IsDialogWindow(candidate))
        return TRUE;
    bool isList = GetDlgItem(candidate, IDC_LIST) != nullptr;
    if (isList != search->wantList)
        return TRUE;
    search->found = candidate;
    return FALSE;
}

HWND FindOwned(bool wantList)
{
    Search search = {wantList, nullptr};
    // With a null gameWindow, dialogs without an owner would pass the owner test, so no search is
    // made.
    if (gameWindow)
        EnumThreadWindows(GetCurrentThreadId(), FindOwnedDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string RowText(HWND listView, int row)
{
    char text[2048] = "";
    LVITEMA item = {};
    item.iSubItem = 0;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(listView, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
    return text;
}

}

HWND FindListWindow()
{
    return FindOwned(true);
}

HWND FindOptionsDialog()
{
    return FindOwned(false);
}

// Picking an entry of a drop-down list tells its dialog with CBN_SELCHANGE.
void ChooseListMode(HWND list, bool deltaObjects)
{
    HWND mode = GetDlgItem(list, IDC_MODE);
    // CB_SETCURSEL sends no notification of its own. The selection is set first because the dialog
    // may read it while handling the one sent next.
    SendMessageA(mode, CB_SETCURSEL, deltaObjects ? 1 : 0, 0);
    SendMessageA(list, WM_COMMAND, MAKEWPARAM(IDC_MODE, CBN_SELCHANGE), reinterpret_cast<LPARAM>(mode));
}

// The list view finds a text without regard to case; the row must read it exactly.
int FindRow(HWND list, const std::string& text)
{
    HWND listView = GetDlgItem(list, IDC_LIST);
    LVFINDINFOA find = {};
    find.flags = LVFI_STRING;
    find.psz = text.c_str();
    int row = -1;
    for (;;) {
        // The search starts after the given row, so -1 takes in the first. With rows "Inn" and
        // "inn", looking for "inn" stops at row 0, rejects it, goes on from there and returns 1.
        row = static_cast<int>(SendMessageA(listView, LVM_FINDITEMA, row, reinterpret_cast<LPARAM>(&find)));
        if (row < 0 || RowText(listView, row) == text)
            return row;
    }
}

void SelectRow(HWND list, int row)
{
    HWND listView = GetDlgItem(list, IDC_LIST);
    LVITEMA item = {};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(listView, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
    SendMessageA(listView, LVM_ENSUREVISIBLE, row, FALSE);
}

std::string FlyButtonText(HWND list)
{
    char text[32] = "";
    GetWindowTextA(GetDlgItem(list, IDC_FLY), text, sizeof text);
    return text;
}

bool FlyButtonEnabled(HWND list)
{
    return IsWindowEnabled(GetDlgItem(list, IDC_FLY)) != FALSE;
}

void PressFlyButton(HWND list)
{
    SendMessageA(GetDlgItem(list, IDC_FLY), BM_CLICK, 0, 0);
}

void CloseWithCloseBox(HWND window)
{
    // Default handling turns this command into WM_CLOSE, as a click on the close box does.
    SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void DeliverFlyTicks(HWND list, unsigned count)
{
    // A tick may close the list window, so it is checked before each one.
    for (unsigned tick = 0; tick < count && IsWindow(list); ++tick) {
        // Dispatched directly, without waiting for the real timer; the zero lParam means no timer
        // callback, so the tick reaches the window procedure.
        MSG message = {list, WM_TIMER, FLY_TIMER_ID, 0, GetTickCount(), {0, 0}};
        DispatchMessageA(&message);
    }
}

bool TypeIntoOptions(HWND dialog, const std::vector<OptionsEntry>& entries, int& missingId)
{
    // All edits are looked up before any is changed, so a failure leaves the dialog as it was.
    for (const OptionsEntry& entry : entries) {
        if (!GetDlgItem(dialog, entry.editId)) {
            missingId = entry.editId;
            return false;
        }
    }
    for (const OptionsEntry& entry : entries)
        SetDlgItemTextA(dialog, entry.editId, entry.text.c_str());
    return true;
}

void PressDialogButton(HWND dialog, int buttonId)
{
    SendMessageA(GetDlgItem(dialog, buttonId), BM_CLICK, 0, 0);
}
