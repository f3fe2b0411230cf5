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
    // The list view brings its scroll bars up to date as its redraw resumes, and the system paints
    // a visible window's changed frame there and then, which the repaint that follows paints
    // again. Hidden for that moment, without a repaint of what lies beneath it, the list view is
    // painted once, frame and rows, as it shows again; it keeps the focus and the capture.
    const UINT still = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    bool shown = (GetWindowLongA(list, GWL_STYLE) & WS_VISIBLE) != 0;
    if (shown)
        SetWindowPos(list, nullptr, 0, 0, 0, 0, still | SWP_HIDEWINDOW | SWP_NOREDRAW);
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    if (shown)
        SetWindowPos(list, nullptr, 0, 0, 0, 0, still | SWP_SHOWWINDOW);
    InvalidateRect(list, nullptr, TRUE);
}

void ForgetListRedrawHold()
{
    heldList = nullptr;
}
