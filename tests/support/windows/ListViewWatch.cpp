#include "tests/support/windows/ListViewWatch.h"
#include <commctrl.h>

ListViewWatch* ListViewWatch::watching;

ListViewWatch::ListViewWatch(HWND list) : list(list)
{
    watching = this;
    original = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Watch)));
}

ListViewWatch::~ListViewWatch()
{
    if (IsWindow(list))
        SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    watching = nullptr;
}

void ListViewWatch::Note(const char* what)
{
    if (seen.empty() || seen.back() != what)
        seen.push_back(what);
}

LRESULT CALLBACK ListViewWatch::Watch(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ListViewWatch* watch = watching;
    switch (message) {
    case WM_SETREDRAW:
        if (!wParam != !watch->redraw) {
            watch->redraw = wParam != 0;
            watch->Note(wParam ? "redraw on" : "redraw off");
        }
        if (wParam) {
            LRESULT result = CallWindowProcA(watch->original, window, message, wParam, lParam);
            ValidateRect(window, nullptr);
            return result;
        }
        break;
    case WM_PAINT:
        watch->Note("painted");
        break;
    case WM_WINDOWPOSCHANGED: {
        UINT flags = reinterpret_cast<const WINDOWPOS*>(lParam)->flags;
        if (flags & SWP_HIDEWINDOW)
            watch->Note("hidden");
        if (flags & SWP_SHOWWINDOW)
            watch->Note("shown");
        break;
    }
    case LVM_INSERTITEMA:
    case LVM_SETITEMA:
    case LVM_DELETEITEM:
    case LVM_DELETEALLITEMS:
    case LVM_SORTITEMS:
        watch->Note("rows changed");
        break;
    }
    return CallWindowProcA(watch->original, window, message, wParam, lParam);
}
