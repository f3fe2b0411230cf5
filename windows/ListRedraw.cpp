#include "windows/ListRedraw.h"

namespace {

// The list view whose redraw is held, or null.
HWND heldList;

}

void HoldListRedrawUntilIdle(HWND window, HWND list)
{
    if (list == heldList)
        return;
    heldList = list;
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    // A full queue refuses the post; the list must not stay frozen, so it repaints at once.
    if (!PostMessageA(window, WM_RESUME_LIST_REDRAW, 0, 0))
        ResumeListRedraw();
}

void ResumeListRedraw()
{
    HWND list = heldList;
    if (!list)
        return;
    heldList = nullptr;
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

void ForgetListRedrawHold()
{
    heldList = nullptr;
}
