// The landmark list window: a modeless dialog that lists the dreams or the delta objects,
// sets the target from the selected row, and carries the Fly button and the fly timer.
//
// The window owns its handle, in three sentences. listWindow is set by the dialog's own
// WM_INITDIALOG, never from what CreateDialogParamA returns, since the host may close and open
// windows from inside the creation, and a dialog that finds another list window already open
// closes itself, so there is never more than one. Only the dialog that listWindow names tears
// down, once: it stores the widths, drops the target, brings the camera home, tells the host and
// lets go of its handle, at once when it is closed (or in its WM_DESTROY when the system destroys
// it first). The dialog itself is then destroyed when its kind is idle (windows/DialogActivity.h)
// and takes no command meanwhile.
#include "windows/ListWindow.h"
#include "windows/ActivationWatch.h"
#include "windows/ListHighlight.h"
#include "windows/ListPlace.h"
#include "windows/ListRedraw.h"
#include "windows/ListRows.h"
#include "windows/Resource.h"
#include "host/HostInterface.h"
#include "host/HostOutbox.h"
#include "module/ModuleState.h"
#include "navigation/CameraFly.h"
#include "navigation/Bearing.h"
#include "settings/Settings.h"
#include <commctrl.h>
#include <climits>

HWND listWindow;
int listMode;
HWND listView;
DialogActivity listActivity;

namespace {

const LONG MIN_TRACK_WIDTH = 150;
const LONG MIN_TRACK_HEIGHT = 230;

bool InsertColumn(HWND list, int index, int width, const char* text)
{
    LVCOLUMNA column = {};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = LVCFMT_LEFT;
    column.cx = width;
    column.pszText = const_cast<char*>(text);
    column.iSubItem = index;
    return SendMessageA(list, LVM_INSERTCOLUMNA, index, reinterpret_cast<LPARAM>(&column)) == index;
}

// A column the list view refused was never shown, so its width stays as the settings hold it.
void KeepColumnWidths(HWND list)
{
    HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    LRESULT columns = header ? SendMessageA(header, HDM_GETITEMCOUNT, 0, 0) : 0;
    if (columns > 0)
        settings.nameColumnWidth = static_cast<LONG>(SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0));
    if (columns > 1)
        settings.coordsColumnWidth = static_cast<LONG>(SendMessageA(list, LVM_GETCOLUMNWIDTH, 1, 0));
}

// A rectangle from the settings file may hold any 32-bit values; the span is worked out wide
// and kept to what a window size can take.
int Span(LONG from, LONG to)
{
    long long span = static_cast<long long>(to) - from;
    if (span > INT_MAX)
        return INT_MAX;
    if (span < INT_MIN)
        return INT_MIN;
    return static_cast<int>(span);
}

void InitListWindow(HWND window)
{
    if (!ClaimDialog(listActivity, listWindow, window))
        return;

    // An entry or a column is only added behind the one before it, so that each keeps its
    // index when the system refuses one: the entries' indexes are the modes.
    HWND mode = GetDlgItem(window, IDC_MODE);
    if (SendMessageA(mode, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Dreams")) == DREAMS)
        SendMessageA(mode, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Delta Objects"));
    SendMessageA(mode, CB_SETCURSEL, listMode != DREAMS ? 1 : 0, 0);

    HWND list = GetDlgItem(window, IDC_LIST);
    listView = list;
    // The widths the window opens with are the settings' from now on, as its place is once it
    // stands there, so that a save while it is open keeps what the player sees.
    const ListPlace opening = ListPlaceOnScreen(settings);
    settings.nameColumnWidth = opening.nameColumnWidth;
    settings.coordsColumnWidth = opening.coordsColumnWidth;
    if (InsertColumn(list, 0, settings.nameColumnWidth, "Name/ID"))
        InsertColumn(list, 1, settings.coordsColumnWidth, "Coords");

    RefillList();
    SetFocus(list);

    const RECT& place = opening.windowRect;
    SetWindowPos(window, nullptr, place.left, place.top, Span(place.left, place.right),
                 Span(place.top, place.bottom), SWP_NOZORDER);
}

void LayOutControls(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    LONG w = client.right;
    LONG h = client.bottom;
    SetWindowPos(GetDlgItem(window, IDC_MODE), nullptr, 10, 10, w - 20, 53, SWP_NOZORDER);
    SetWindowPos(GetDlgItem(window, IDC_LIST), nullptr, 10, 40, w - 20, h - 80, SWP_NOZORDER);
    SetWindowPos(GetDlgItem(window, IDC_FLY), nullptr, 10, h - 32, w - 20, 25, SWP_NOZORDER);
}

// Without a game window there is no game view; a null window would have the system repaint
// every window on the screen.
void RepaintGameView()
{
    if (gameWindow)
        InvalidateRect(gameWindow, nullptr, FALSE);
}

void ChangeMode(HWND window)
{
    LRESULT entry = SendMessageA(GetDlgItem(window, IDC_MODE), CB_GETCURSEL, 0, 0);
    if (entry == DREAMS) {
        if (listMode == DREAMS)
            return;
        listMode = DREAMS;
        RefillList();
        RepaintGameView();
    } else {
        if (listMode == DELTA_OBJECTS)
            return;
        listMode = DELTA_OBJECTS;
        RefillList();
        target = nullptr;
        RepaintGameView();
    }
}

// cppcheck-suppress constParameter ; a window handle is an opaque token, compared and never dereferenced
void OnCommand(HWND window, WORD notification, HWND control)
{
    if (notification == BN_CLICKED && control == GetDlgItem(window, IDC_FLY)) {
        if (flying)
            FlyStop();
        else
            FlyStart();
    } else if (notification == CBN_SELCHANGE && control == GetDlgItem(window, IDC_MODE)) {
        ChangeMode(window);
    }
}

void OnSelectionChange(const NMLISTVIEW* change)
{
    Landmark* record = reinterpret_cast<Landmark*>(change->lParam);
    if (change->uNewState & LVIS_SELECTED) {
        target = record;
        UpdateBearing();
        OfferFlight(true);
        RepaintGameView();
    } else if (record == target) {
        target = nullptr;
        if (!flying)
            OfferFlight(false);
        RepaintGameView();
    }
}

void OnNotify(const NMHDR* header)
{
    if (header->idFrom != IDC_LIST || header->code != LVN_ITEMCHANGED)
        return;
    const NMLISTVIEW* change = reinterpret_cast<const NMLISTVIEW*>(header);
    if (change->uChanged & LVIF_STATE)
        OnSelectionChange(change);
}

// A dialog whose creation failed (its list view refused, the system out of handles), or that
// closed itself as a second list window, never was the list window: the settings keep their
// widths and the host is told nothing. The flight ends while the window still carries its button
// and timer; the camera's way home and the switch-off are one answer.
void TearDown(HWND window)
{
    if (window != listWindow)
        return;
    KeepColumnWidths(GetDlgItem(window, IDC_LIST));
    target = nullptr;
    HoldHostCalls();
    if (flying)
        FlyStop();
    listWindow = nullptr;
    listView = nullptr;
    ForgetListRedrawHold();
    ForgetRowOrder();
    HostSetActive(moduleInstance, 0);
    ReleaseHostCalls();
}

// Nothing here follows single rows as they go, so emptying the list needs no notice per row.
bool SpareRowNotices(HWND window, const NMHDR* header)
{
    if (header->idFrom != IDC_LIST || header->code != LVN_DELETEALLITEMS)
        return false;
    SetWindowLongPtrA(window, DWLP_MSGRESULT, TRUE);
    return true;
}

bool DrawListRow(HWND window, NMHDR* header)
{
    if (header->idFrom != IDC_LIST || header->code != static_cast<UINT>(NM_CUSTOMDRAW))
        return false;
    LRESULT answer = DrawSelectedRowHighlighted(header->hwndFrom, reinterpret_cast<NMLVCUSTOMDRAW*>(header));
    SetWindowLongPtrA(window, DWLP_MSGRESULT, answer);
    return true;
}

// The messages in which the module calls out to the host, which may act from inside them.
bool CallsOut(UINT message, WPARAM wParam)
{
    switch (message) {
    case WM_COMMAND:
        return HIWORD(wParam) == BN_CLICKED;
    case WM_TIMER:
        return wParam == FLY_TIMER_ID;
    case WM_SYSCOMMAND:
        return (wParam & 0xFFF0) == SC_CLOSE;
    }
    return false;
}

INT_PTR Answer(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        InitListWindow(window);
        break;
    case WM_DESTROY_DEFERRED:
        CarryOutDeferredDestroy(listActivity, window);
        break;
    case WM_COMMAND:
        if (window == listWindow)
            OnCommand(window, HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        break;
    case WM_NOTIFY:
        if (SpareRowNotices(window, reinterpret_cast<const NMHDR*>(lParam)) ||
            DrawListRow(window, reinterpret_cast<NMHDR*>(lParam)))
            return TRUE;
        // A dialog let go still holds rows of records that may be freed.
        if (window == listWindow)
            OnNotify(reinterpret_cast<const NMHDR*>(lParam));
        break;
    case WM_TIMER:
        if (wParam == FLY_TIMER_ID)
            FlyTick(window);
        else if (wParam == DEFERRED_DESTROY_TIMER_ID)
            CarryOutDeferredDestroy(listActivity, window);
        break;
    case WM_SYSCOMMAND:
        // The system keeps its own flags in the low four bits; its own closing is not wanted.
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            if (window == listWindow)
                LetListWindowGo();
            return TRUE;
        }
        break;
    case WM_DESTROY:
        TearDown(window);
        break;
    case WM_MOVE:
        // A maximized window's rectangle is the screen's; the place kept is the restored one.
        if (window == listWindow && !IsIconic(window) && !IsZoomed(window))
            GetWindowRect(window, &settings.windowRect);
        break;
    case WM_SIZE:
        if (window == listWindow && !IsIconic(window) && wParam == SIZE_RESTORED) {
            GetWindowRect(window, &settings.windowRect);
            LayOutControls(window);
        }
        break;
    case WM_RESUME_LIST_REDRAW:
        ResumeListRedraw();
        break;
    case WM_GETMINMAXINFO:
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize.x = MIN_TRACK_WIDTH;
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize.y = MIN_TRACK_HEIGHT;
        break;
    }
    return FALSE;
}

}

INT_PTR CALLBACK ListDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (SystemGoesOnAfter(message))
        WatchUntilItEnds(listActivity, window, message);
    if (!CallsOut(message, wParam))
        return Answer(window, message, wParam, lParam);
    BeginDialogActivity(listActivity);
    INT_PTR result = Answer(window, message, wParam, lParam);
    EndDialogActivity(listActivity);
    return result;
}

HWND FlyButton()
{
    return listWindow ? GetDlgItem(listWindow, IDC_FLY) : nullptr;
}

void LetListWindowGo()
{
    HWND window = listWindow;
    if (!IsWindow(window))
        return;
    TearDown(window);
    DestroyWhenIdle(listActivity, window);
}

void RefillList()
{
    if (!IsWindow(listWindow))
        return;
    ListRebuild rebuild = BeginListRebuild(listView);
    SendMessageA(rebuild.list, LVM_DELETEALLITEMS, 0, 0);
    FillRows(rebuild, ShownKind());
    EndListRebuild(rebuild);
}
